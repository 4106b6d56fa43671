/*
 * Carries the player from launch to the menu and handles the back key. The splash asks UIManager
 * for the main scene; the logo and the loading overlay are built here in code and put off loading
 * their large pictures until they are needed, the logo in Start and the overlay in OnEnable.
 * UILoading then animates its tiles each frame from a countdown, while the back key handler
 * compares the times of two presses. The builders hand the components their references, and the
 * components skip those that are empty.
 */
#include "game/screens/start_up_screens.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/wall_clock.h"
#include "engine/render/textures.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builders.h"
#include "game/scenes/scenes.h"
#include "game/screens/screen_look.h"
#include "game/screens/ui_manager.h"
#include "game/sdk/sdk_proxy_controller.h"
#include "game/sdk/toast.h"
#include "game/support/localization.h"

namespace nimbrel {

using namespace engine;

void SplashScene::Start() {
  if (UIManager::Instance) UIManager::Instance->LoadScene(kMainScene, kMinimumOverlay);
}

bool UILogo::IsChinese() {
  switch (Application::systemLanguage()) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::ChineseTraditional: return true;
    default: return false;
  }
}

// Switches both logos, then loads a picture for the shown one if its image has none, so the other
// language's picture isn't loaded here.
void UILogo::Start() {
  const bool chinese = IsChinese();
  if (GameObject* logo = logoImage[0].Get()) logo->SetActive(chinese);
  if (GameObject* logo = logoImage[1].Get()) logo->SetActive(!chinese);
  const size_t shown = chinese ? 0 : 1;
  if (GameObject* logo = logoImage[shown].Get())
    if (auto* image = logo->GetComponent<Image>(); image && !image->sprite) image->sprite = look::Sprite(logoSprite[shown]);
}

void UILoading::OnEnable() {
  Image* background = m_Background.Get();
  if (background && !background->sprite && !m_BackgroundSprite.empty())
    background->sprite = look::Sprite(m_BackgroundSprite);
}

void UILoading::Update() {
  const int n = static_cast<int>(m_LoadingTiles.size());
  if (n >= 1) {
    float a = 1.0f;
    for (int k = 0; k < n; ++k) {
      // Walks backwards from the bright tile, and adding n keeps the index from going negative.
      // With five tiles and tile 1 current, tiles 1, 0, 4, 3, 2 get alphas of about 1, 0.8, 0.6,
      // 0.4 and 0.2.
      if (Image* tile = m_LoadingTiles[(m_CurrentTile - k + n) % n].Get()) tile->color.a = a;
      a = std::max(a - kFade, 0.0f);
    }
  }
  m_CooldownTime -= Time::deltaTime();
  if (m_CooldownTime <= 0) {
    ++m_CurrentTile;
    if (m_CurrentTile >= n) m_CurrentTile = 0;
    // The countdown restarts in full instead of carrying the excess over, so a long frame moves
    // the light one tile, not several.
    m_CooldownTime = kStep;
  }
}

double AndroidBackButtonHandler::GetCurrentTimeInMills() { return static_cast<double>(WallClock::LocalMillis()); }

void AndroidBackButtonHandler::Update() {
  if (!Input::GetKeyUp(KeyCode::Escape)) return;
  const double now = GetCurrentTimeInMills();
  // After a message at 10000, a release at 12500 asks to exit, while one at 13000 shows the
  // message again. The exit branch leaves lastTime alone, so another release within the same
  // window asks again.
  if (now - lastTime < kSecondPressWithin) {
    if (SdkProxyController::Instance) SdkProxyController::Instance->Exit({}, {});
    return;
  }
  Tolva::Utils::Toast::ShowMessage(L("PressAgainToExit"));
  lastTime = now;
}

UILogo* CreateLogo(GameObject& parent, const RectDef& rect) {
  GameObject* holder = CreateRow(parent, DefaultGroupDef(), rect, {.ignoreLayout = true})->gameObject();
  holder->name = "Logo";
  auto* logo = holder->AddComponent<UILogo>();
  // The order must match UILogo::Start, which shows index 0 on Chinese-language devices.
  const char* sprites[] = {"logo_chinese", "logo_other"};
  for (size_t i = 0; i < logo->logoImage.size(); ++i) {
    ImageDef def = DefaultImageDef();
    def.name = sprites[i];
    def.rect = RectDef::Stretch();
    // The holder is a row; both logos opt out of its layout so that they lie on top of each other
    // and fill it.
    def.layout.ignoreLayout = true;
    def.preserveAspect = true;
    def.raycastTarget = false;
    logo->logoImage[i] = CreateImage(*holder, def)->gameObject();
    logo->logoSprite[i] = sprites[i];
  }
  // The plaque of the Chinese logo spans these fractions of its picture (900 x 420).
  TextDef title = DefaultTextDef();
  title.name = "Title";
  // On a 900 by 420 logo the title gets 600 by 136. The picture keeps its aspect, so a `rect` of
  // other proportions would leave margins around it and the title would drift off the plaque.
  title.rect.anchorMin = {150.0f / 900, 40.0f / 420};
  title.rect.anchorMax = {750.0f / 900, 176.0f / 420};
  title.rect.size = {0, 0};
  title.text = L("GameTitle");
  title.fontSize = 96;
  title.bestFit = true;
  title.minFontSize = 40;
  title.wrap = false;
  title.color = look::kInk;
  // A child of the Chinese logo, so it disappears with it.
  CreateText(*logo->logoImage[0], title);
  return logo;
}

UILoading* CreateLoadingOverlay(GameObject& parent) {
  PanelDef def = DefaultPanelDef();
  def.name = "Loading";
  def.rect = RectDef::Stretch();
  def.layout.ignoreLayout = true;
  Image* background = CreatePanel(parent, def);
  GameObject& overlay = *background->gameObject();
  // The panel's picture takes every press; the shield makes them the UI's, not the game's.
  CreateShield(overlay, Color::clear());
  CreateLogo(overlay, RectDef::At({0.5f, 0.5f}, {0, 260}, {900, 420}));
  GroupDef rowDef = DefaultGroupDef();
  rowDef.spacing = 36;
  rowDef.childAlignment = TextAnchor::MiddleCenter;
  GameObject& row = *CreateRow(overlay, rowDef, RectDef::At({0.5f, 0.5f}, {0, -200}, {700, 120}))->gameObject();
  row.name = "Tiles";
  auto* loading = overlay.AddComponent<UILoading>();
  for (int i = 0; i < 5; ++i) {
    ImageDef tile = DefaultImageDef();
    tile.name = "Tile" + std::to_string(i);
    tile.sprite = Textures::LoadSprite(i % 2 == 0 ? "Sprites/ball_pink" : "Sprites/ball_blue");
    tile.preserveAspect = true;
    tile.raycastTarget = false;
    tile.layout.preferredSize = {96, 96};
    loading->m_LoadingTiles.push_back(CreateImage(row, tile));
  }
  TextDef caption = DefaultTextDef();
  caption.name = "Caption";
  caption.rect = RectDef::At({0.5f, 0.5f}, {0, -330}, {700, 80});
  caption.text = L("Loading");
  caption.fontSize = 52;
  caption.color = look::kInk;
  CreateText(overlay, caption);
  // Set after the component is added to the still active overlay: an OnEnable before this point
  // finds no background and loads nothing. The picture comes when the overlay is next switched on.
  loading->m_Background = background;
  loading->m_BackgroundSprite = "menu_background";
  overlay.SetActive(false);
  return loading;
}

}  // namespace nimbrel
