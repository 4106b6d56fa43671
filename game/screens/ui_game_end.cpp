/*
 * Shows the result of a level and turns its buttons into calls on the gameplay, ads and coin
 * managers. CreateGameEndPanel builds the panel inactive and fills in the references; Setup then
 * dresses it for a win or a loss, and the first activation subscribes the buttons. Next, retry and
 * home close the panel before handing over to GameplayUIManager, while the video and share buttons
 * leave it open. Setup does not show the panel, so its caller has to do that as well.
 */
#include "game/screens/ui_game_end.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_builders.h"
#include "game/ads/ads_controller.h"
#include "game/economy/coins_manager.h"
#include "game/screens/gameplay_ui_manager.h"
#include "game/screens/screen_calls.h"
#include "game/screens/screen_look.h"
#include "game/support/localization.h"
#include "game/support/screenshot_sharer.h"

namespace nimbrel {

using namespace engine;
using screen::ButtonSound;
using screen::SetActive;

namespace {

constexpr Color kWinTitle = Color::FromBytes(216, 64, 124);
constexpr Color kLossTitle = Color::FromBytes(42, 98, 176);

// A missing ads controller counts as no video.
bool VideoReady() { return AdsController::Instance && AdsController::Instance->IsRewardVideoLoaded(); }

}  // namespace

// Can be called again for every result, since each part is set both ways. While the video answer
// holds, one of the three contents shows: a loss with a video ready gives the offer, a win without
// one gives contents[1]. The home button is left as it is in both cases.
void UIGameEnd::Setup(bool isWin) {
  if (Text* title = txtTitle.Get()) {
    title->text = L(isWin ? "GameWin" : "GameOver");
    title->color = isWin ? kWinTitle : kLossTitle;
  }
  SetActive(btnNext, isWin);
  SetActive(btnRetry, !isWin);
  // Asked anew for each: the answer may change between them.
  SetActive(contents[0], VideoReady());
  SetActive(contents[1], isWin && !VideoReady());
  SetActive(contents[2], !isWin && !VideoReady());
  SetActive(winLook, isWin);
  SetActive(lossLook, !isWin);
  // Sharing needs a sharer in the scene that hasn't been disabled; otherwise the button is hidden.
  const ScreenshotSharer* sharer = ScreenshotSharer::Instance.Get();
  SetActive(btnShare, sharer && !sharer->disableSharing);
}

void UIGameEnd::OnEnable() {
  // Subscribes on the first activation alone; repeating it would run each action once more per
  // opening.
  if (attached_) return;
  attached_ = true;
  const std::pair<const Ref<Button>*, void (UIGameEnd::*)()> actions[] = {
      {&btnNext, &UIGameEnd::OnNext},       {&btnRetry, &UIGameEnd::OnRetry},  {&btnRestart, &UIGameEnd::OnRestart},
      {&btnWatchVideo, &UIGameEnd::OnWatchVideo}, {&btnShare, &UIGameEnd::OnShare}};
  // The lambda copies the member pointer, so it outlives this local table. Buttons the panel lacks
  // are skipped.
  for (const auto& [button, action] : actions)
    if (Button* b = button->Get()) b->onClick.Subscribe(this, [this, action] { (this->*action)(); });
}

void UIGameEnd::OnNext() {
  // Hiding deactivates the panel at once, but the rest of the method still runs, so the gameplay
  // manager acts with the panel already closed.
  Hide();
  ButtonSound();
  if (GameplayUIManager::Instance) GameplayUIManager::Instance->NextLevel();
}

void UIGameEnd::OnRetry() {
  Hide();
  ButtonSound();
  if (GameplayUIManager::Instance) GameplayUIManager::Instance->Retry();
}

// Leaves for the home screen; replaying the level is OnRetry's job.
void UIGameEnd::OnRestart() {
  Hide();
  ButtonSound();
  if (GameplayUIManager::Instance) GameplayUIManager::Instance->GoToHome();
}

void UIGameEnd::OnWatchVideo() {
  ButtonSound();
  if (!AdsController::Instance) return;
  // Whatever the video reports, the panel pays its own amount.
  AdsController::Instance->ShowRewardVideo(this, [](int32_t) {
    if (CoinsManager::Instance) CoinsManager::Instance->AddCoins(kVideoCoins);
  });
}

void UIGameEnd::OnShare() {
  ButtonSound();
  if (GameplayUIManager::Instance) GameplayUIManager::Instance->ShowShareUI();
}

namespace {

constexpr float kBadge = 260;
// The frame is 36 larger than the picture in both directions, leaving a margin of 18 on each side.
constexpr Vector2 kPictureFrame{300, 500};
constexpr Vector2 kPicture{264, 464};

Image* AddBadge(GameObject& card, const char* name, const char* sprite) {
  ImageDef def = DefaultImageDef();
  def.name = name;
  def.sprite = look::Sprite(sprite);
  def.preserveAspect = true;
  def.raycastTarget = false;
  // The centre lies 12 above the card's top edge, so the 260 badge reaches 142 above it and 118
  // into the card. The panel's top padding of 150 then leaves 32 clear before the title.
  def.rect = RectDef::At({0.5f, 1}, {0, 12}, {kBadge, kBadge});
  def.rect.pivot = {0.5f, 0.5f};  // its middle on the card's top edge
  def.layout.ignoreLayout = true;
  return CreateImage(card, def);
}

look::IconButtonDef EndButton(const char* name, look::Tone tone, const char* icon, const std::string& label,
                              Vector2 size) {
  look::IconButtonDef def;
  def.name = name;
  def.tone = tone;
  def.icon = icon;
  def.label = label;
  def.iconSize = label.empty() ? 84 : 76;
  def.fontSize = 60;
  def.rect.size = size;
  // The size is given twice: in the rect, and as the preferred size for the layout group the
  // button stands in.
  def.layout.preferredSize = size;
  return def;
}

GameObject& AddColumn(GameObject& parent, const char* name, float spacing) {
  GroupDef def = DefaultGroupDef();
  def.spacing = spacing;
  def.childAlignment = TextAnchor::UpperCenter;
  def.expandWidth = true;
  GameObject& column = *CreateColumn(parent, def)->gameObject();
  column.name = name;
  return column;
}

}  // namespace

GameEndPanel CreateGameEndPanel(GameObject& canvas) {
  // The title is empty because Setup writes it. With no close button, the player leaves through
  // the buttons of the bottom row.
  look::DialogShell shell = look::CreateDialogShell(canvas, "GameEnd", "", {.closeButton = false, .topPadding = 150});
  GameObject& root = *shell.dialog.root;
  // Must come before the component is added: an early OnEnable would mark the buttons as attached
  // while their references are still empty, and no press would ever be heard.
  root.SetActive(false);
  auto* end = root.AddComponent<UIGameEnd>();
  end->showAnimation = look::ShowClip();
  end->hideAnimation = look::HideClip();
  end->txtTitle = shell.dialog.title;
  GameObject& card = *shell.dialog.panel->gameObject();
  // Both badges take the same place, and Setup shows one of them.
  end->winLook = AddBadge(card, "WinBadge", "end_badge_win")->gameObject();
  end->lossLook = AddBadge(card, "LossBadge", "end_badge_loss")->gameObject();

  PanelDef frame = DefaultPanelDef();
  frame.name = "PictureFrame";
  frame.sprite = look::Sprite("picture_frame");
  frame.border = RectOffset::All(36);
  frame.raycastTarget = false;
  frame.layout.preferredSize = kPictureFrame;
  GameObject& pictureFrame = *CreatePanel(card, frame)->gameObject();
  // Kept out of every layout group: the picture sizes itself to what it shows.
  ImageDef picture = DefaultImageDef();
  picture.name = "Screenshot";
  picture.rect = RectDef::At({0.5f, 0.5f}, {0, 0}, kPicture);
  picture.color = look::kCream;
  picture.raycastTarget = false;
  // The picture is returned beside the panel so that the caller can put the screenshot into it.
  GameEndPanel made{end, CreateImage(pictureFrame, picture)};

  GameObject& offer = AddColumn(card, "VideoOffer", 20);
  look::CreateLabel(offer, "Message", L("EndVideoOffer"), 46);
  GroupDef centred = DefaultGroupDef();
  centred.childAlignment = TextAnchor::MiddleCenter;
  GameObject& offerRow = *CreateRow(offer, centred)->gameObject();
  end->btnWatchVideo = look::CreateIconButton(offerRow, EndButton("VideoButton", look::Tone::Green, "icon_video",
                                                                  L("WatchVideo"), {420, 140}));
  // These indexes are the ones Setup switches: offer, win words, loss words.
  end->contents[0] = &offer;
  end->contents[1] = look::CreateLabel(card, "WinWords", L("EndWinMessage"), 50)->gameObject();
  end->contents[2] = look::CreateLabel(card, "LossWords", L("EndLossMessage"), 50)->gameObject();

  GroupDef rowDef = DefaultGroupDef();
  rowDef.spacing = 24;
  rowDef.childAlignment = TextAnchor::MiddleCenter;
  GameObject& row = *CreateRow(card, rowDef)->gameObject();
  row.name = "Buttons";
  // Next and retry take turns, so at most three buttons show: 150 + 400 + 150 with two gaps of 24
  // makes 748, just inside the 752 left by the card's width of 880 and its side paddings of 64. A
  // wider button or gap would overflow.
  end->btnRestart = look::CreateIconButton(row, EndButton("HomeButton", look::Tone::Blue, "icon_home", "", {150, 150}));
  end->btnNext = look::CreateIconButton(row, EndButton("NextButton", look::Tone::Pink, "icon_next", L("Next"), {400, 150}));
  end->btnRetry =
      look::CreateIconButton(row, EndButton("RetryButton", look::Tone::Green, "icon_retry", L("Retry"), {400, 150}));
  end->btnShare = look::CreateIconButton(row, EndButton("ShareButton", look::Tone::Gold, "icon_share", "", {150, 150}));
  return made;
}

}  // namespace nimbrel
