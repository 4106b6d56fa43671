/*
 * Builds the test ads as UI objects on an overlay canvas. A banner is a plain strip with no
 * behaviour of its own. A full-screen ad is a shield carrying a TestAdPanel: ShowTestFullScreenAd
 * fills in its duration, callbacks and widget references, then Update adds up game time, reveals
 * the close button, fires onFinished for a video and refreshes the countdown. The close button
 * leads to Close, which removes the panel and reports through onClose.
 */
#include "game/ads/test_ad_panels.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builders.h"
#include "game/ads/ad_texts.h"
#include "game/support/localization.h"
#include "game/sdk/desktop_sdk_panels.h"

namespace Tolva::Desktop {

using namespace engine;
namespace AdTexts = nimbrel::AdTexts;
using Common::AdPosition;

namespace {

const Color kBannerColor = Color::FromBytes(255, 208, 64);
const Color kDark = Color::FromBytes(60, 52, 48);
const Color kScreen = Color::FromBytes(24, 28, 40);
const Color kFrame = Color::FromBytes(52, 60, 84);
const Color kCloseColor = Color::FromBytes(96, 104, 124);
constexpr float kBannerHeight = 150;

GameObject& AdsCanvas() { return *OverlayCanvas(TEST_ADS_SORTING_ORDER, "Test Ads Canvas").gameObject(); }

// 0 at the bottom, 1 at the top.
float EdgeOf(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
    case AdPosition::TopLeft:
    case AdPosition::TopRight:
    case AdPosition::TopCenter: return 1;
    case AdPosition::Center:
    case AdPosition::LeftCenter:
    case AdPosition::RightCenter: return 0.5f;
    // The bottom positions are not listed above and land here.
    default: return 0;
  }
}

Text* AddText(GameObject& parent, const char* name, const std::string& text, int fontSize, Color color,
              const RectDef& rect) {
  TextDef def = DefaultTextDef();
  def.name = name;
  def.rect = rect;
  def.text = text;
  def.fontSize = fontSize;
  def.color = color;
  return CreateText(parent, def);
}

}  // namespace

GameObject* ShowTestBanner(AdPosition position) {
  const float edge = EdgeOf(position);
  PanelDef def = DefaultPanelDef();
  def.name = "TestBanner";
  // Anchors and pivot share the same edge, so the strip grows inward: at the top (edge 1) its
  // upper side meets the screen's top and its height of 150 hangs down from there.
  def.rect.anchorMin = {0, edge};
  def.rect.anchorMax = {1, edge};
  def.rect.pivot = {0.5f, edge};
  def.rect.size = {0, kBannerHeight};
  def.color = kBannerColor;
  def.raycastTarget = false;
  Image* strip = CreatePanel(AdsCanvas(), def);
  AddText(*strip->gameObject(), "Label", nimbrel::L(AdTexts::TEST_BANNER), 56, kDark, RectDef::Stretch());
  // Presses go through to the game below.
  strip->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  return strip->gameObject();
}

TestAdPanel* ShowTestFullScreenAd(const char* title, float duration, std::function<void()> onFinished,
                                  std::function<void()> onClose) {
  Shield* shield = CreateShield(AdsCanvas(), kScreen, duration > 0 ? "TestRewardVideo" : "TestInterstitial");
  GameObject& root = *shield->gameObject();
  auto* panel = root.AddComponent<TestAdPanel>();
  panel->duration = duration;
  panel->onFinished = std::move(onFinished);
  panel->onClose = std::move(onClose);

  PanelDef badge = DefaultPanelDef();
  badge.name = "Badge";
  badge.rect = RectDef::At({0, 1}, {40, -40}, {220, 96});
  badge.color = kBannerColor;
  Image* badgeImage = CreatePanel(root, badge);
  AddText(*badgeImage->gameObject(), "Label", nimbrel::L(AdTexts::TEST_AD_BADGE), 40, kDark, RectDef::Stretch());

  PanelDef frame = DefaultPanelDef();
  frame.name = "Frame";
  frame.rect = RectDef::At({0.5f, 0.5f}, {0, 120}, {960, 540});
  frame.color = kFrame;
  Image* frameImage = CreatePanel(root, frame);
  AddText(*frameImage->gameObject(), "Title", title, 72, Color::white(), RectDef::Stretch(RectOffset::All(32)));

  // Only a video gets the bar and the countdown. An interstitial leaves both references empty, and
  // ShowCountdown relies on that.
  if (duration > 0) {
    ImageDef bar = DefaultImageDef();
    bar.name = "Progress";
    bar.rect.anchorMin = {0, 0};
    bar.rect.anchorMax = {1, 0};
    bar.rect.pivot = {0.5f, 0};
    bar.rect.size = {0, 16};
    bar.color = kBannerColor;
    bar.type = Image::Type::Filled;
    bar.fillAmount = 0;
    bar.raycastTarget = false;
    panel->progress_ = CreateImage(*frameImage->gameObject(), bar);
    panel->countdown_ = AddText(root, "Countdown", "", 64, kBannerColor, RectDef::At({0.5f, 0.5f}, {0, -260}, {900, 120}));
    // The text was created empty; this writes the full count before the first Update.
    panel->ShowCountdown();
  }

  ButtonDef close = DefaultButtonDef();
  close.name = "Close";
  close.label = nimbrel::L(AdTexts::TEST_AD_CLOSE);
  close.rect = RectDef::At({1, 1}, {-40, -40}, {240, 96});
  close.color = kCloseColor;
  close.fontSize = 44;
  Button* button = CreateButton(root, close);
  // The handler holds a Ref, not the bare pointer, so a press does nothing once the panel is gone.
  Ref<TestAdPanel> ref(panel);
  button->onClick.Subscribe(&root, [ref] {
    if (TestAdPanel* p = ref.Get()) p->Close();
  });
  button->gameObject()->SetActive(false);
  panel->close_ = button;
  return panel;
}

void TestAdPanel::ShowCountdown() {
  // The bar exists only when duration is above 0, so the division never sees a zero. At 2 of 5
  // seconds it is 0.4 full; min stops a late frame from passing 1.
  if (Image* bar = progress_.Get()) bar->fillAmount = std::min(1.0f, elapsed_ / duration);
  Text* t = countdown_.Get();
  if (!t) return;
  // Rounds up, so 3.8 seconds left reads 4. The small subtraction keeps a remainder such as
  // 1.00005 from reading 2.
  const int left = static_cast<int>(std::ceil(std::max(0.0f, duration - elapsed_) - 1e-4f));
  if (finished_) {
    t->text = nimbrel::L(AdTexts::TEST_REWARD_EARNED);
    return;
  }
  t->text = nimbrel::LF(AdTexts::TEST_REWARD_COUNTDOWN, std::to_string(left));
}

void TestAdPanel::Close() {
  if (closed_) return;
  closed_ = true;
  Destroy(gameObject());
  // The callback is moved out of the member before it runs, and closed_ is already set, so calling
  // Close again from inside it does nothing.
  if (auto call = std::exchange(onClose, {})) call();
}

void TestAdPanel::Update() {
  if (closed_) return;
  elapsed_ += Time::deltaTime();
  // Sums of a frame's dt fall just short of whole seconds.
  constexpr float kSlack = 1e-4f;
  if (Button* b = close_.Get(); b && !b->gameObject()->activeSelf() && elapsed_ + kSlack >= CLOSE_DELAY)
    b->gameObject()->SetActive(true);
  if (duration > 0 && !finished_ && elapsed_ + kSlack >= duration) {
    // Set before the callback, so the finish is reported once however many frames follow.
    finished_ = true;
    if (auto call = std::exchange(onFinished, {})) call();
  }
  // Runs after the finish test, so the frame that ends a video already shows the reward text.
  ShowCountdown();
}

}  // namespace Tolva::Desktop
