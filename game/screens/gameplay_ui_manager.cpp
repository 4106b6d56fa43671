/*
 * Carries a level's play from its title to its end panel and on to the next scene. The game-end
 * event schedules a named call, which sets up and opens the panel, loads the end picture and asks
 * for an ad. Button handlers that change scene go through LoadScene, which hands the change to the
 * UIManager and leaves the ad to a coroutine on the ad handler. The level number lives in the
 * static GameManager::levelLoaded, so it carries over a reload, and Start reads it afresh. Awake
 * has to settle Instance first, because OnEnable and Start do nothing for an object that isn't it.
 */
#include "game/screens/gameplay_ui_manager.h"

#include <memory>
#include <span>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/ad_handler.h"
#include "game/ads/ads_controller.h"
#include "game/economy/coin_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/levels/levels_resource.h"
#include "game/scenes/scenes.h"
#include "game/screens/screen_calls.h"
#include "game/screens/ui_dialog.h"
#include "game/screens/ui_game_end.h"
#include "game/screens/ui_manager.h"
#include "game/support/localization.h"
#include "game/support/screenshot_sharer.h"
#include "game/support/share_ui_controller.h"
#include "game/support/trace.h"

namespace nimbrel {

using namespace engine;

using screen::ButtonSound;
using screen::SetActive;
using screen::ShowAdSoon;

namespace {

// A free function that takes nothing from the screen, so it can finish after the screen that
// started it is gone.
Routine CRShowAdAfterThisFrame() {
  co_await EndOfFrame{};
  ShowAdSoon();
}

}  // namespace

// The first screen keeps Instance. A later one destroys its own object and returns before
// registering its calls.
void GameplayUIManager::Awake() {
  if (Instance && Instance != this) {
    Destroy(gameObject());
    return;
  }
  Instance = this;
  // These strings are the ones OnGameEnded passes to Invoke, so a change of name has to be made in
  // both places.
  RegisterInvokable("ShowUIWhenWin", [this] { ShowUIWhenWin(); });
  RegisterInvokable("ShowUIWhenGameOver", [this] { ShowUIWhenGameOver(); });
}

// A duplicate fails this test and stays unconnected, so one level end doesn't schedule two end
// panels.
void GameplayUIManager::OnEnable() {
  if (Instance == this) endSub_ = GameManager::GameEnded.Connect(this, [this](bool w, bool f) { OnGameEnded(w, f); });
}

void GameplayUIManager::OnDisable() { endSub_.Reset(); }

void GameplayUIManager::Start() {
  // Same test as in Awake: a duplicate must not touch the labels or ask for the banner.
  if (Instance != this) return;
  SetActive(gameEndUI, false);
  if (Text* title = levelText.Get()) title->text = L("Level") + " " + std::to_string(GameManager::levelLoaded);
  SetActive(btnHint, true);
  SetActive(hintAlert, false);
  if (AdsController::Instance) AdsController::Instance->ShowBanner();

  // Past the last level (or any number without one) the level is empty: say so, and offer
  // the ways on instead of a hint.
  if (!LevelsResource::Find(GameManager::levelLoaded)) {
    SetActive(btnHint, false);
    // Without a registered level selection this passes false and hides the button, so it can't
    // lead to a scene the game doesn't have.
    SetActive(btnLevelSelection, SceneManager::IsRegistered(kLevelScene));
    if (GameObject* done = allLevelsDone.Get()) {
      // A UIDialog is opened through its own Show(). A plain object without that component is just
      // switched on.
      if (auto* dialog = done->GetComponent<UIDialog>()) dialog->Show();
      else done->SetActive(true);
    }
    Trace::Write("no level {}: every level is finished", GameManager::levelLoaded);
  }
}

// Polls the balance each frame instead of listening for changes, so a purchase or a spent heart
// shows up on the next frame. The coin manager's Coins() is the number this screen shows as
// hearts.
void GameplayUIManager::Update() {
  Text* hearts = hintNumber.Get();
  const Corbel::CoinManager* store = Corbel::CoinManager::Instance.Get();
  if (!hearts || !store) return;
  // Written only when it changes: the label would lay its text out again every frame.
  if (const std::string shown = std::to_string(store->Coins()); hearts->text != shown) hearts->text = shown;
}

// The second flag, firstWin in the header, makes no difference here. The call goes by name so that
// it can wait kEndPanelDelay, 1 second, after the level ends.
void GameplayUIManager::OnGameEnded(bool isWin, bool) {
  Invoke(isWin ? "ShowUIWhenWin" : "ShowUIWhenGameOver", kEndPanelDelay);
}

void GameplayUIManager::ShowUIWhenWin() { ShowEndPanel(true); }
void GameplayUIManager::ShowUIWhenGameOver() { ShowEndPanel(false); }

// Setup gets the result before Show opens the panel. If the panel or its UIGameEnd is absent, the
// method leaves before the picture and the ad. contents[0] is read after Setup and serves the
// trace line alone, where its active state means that the video is offered.
void GameplayUIManager::ShowEndPanel(bool isWin) {
  GameObject* panel = gameEndUI.Get();
  UIGameEnd* end = panel ? panel->GetComponent<UIGameEnd>() : nullptr;
  if (!end) return;
  end->Setup(isWin);
  end->Show();
  DisplayScreenshot();
  const GameObject* offer = end->contents[0].Get();
  Trace::Write("end panel: {}, {}", isWin ? "won" : "lost",
               offer && offer->activeSelf() ? "the video offered" : "no video ready");
  ShowAdSoon();
}

// Asks GameManager for the hint and treats a false answer as a lack of hearts. The button is
// hidden only after a hint was given, so a refused player can get hearts and press again.
void GameplayUIManager::ShowHint() {
  ButtonSound();
  GameManager* gm = gameManager.Get();
  if (!gm) return;
  if (!gm->ShowHint()) {
    Trace::Write("hint refused: {} hearts", Corbel::CoinManager::Instance ? Corbel::CoinManager::Instance->Coins() : 0);
    if (UIManager::Instance) UIManager::Instance->ShowDialog(UIManager::DIALOG::HEARTS_SHORTAGE);
    return;
  }
  // A missing key reads as the default, -99, which equals kHintAlertNeverShown, so the notice
  // appears. Storing 1 below makes later reads return 1, and the notice stays away in later levels
  // and runs.
  const bool notice = Prefs::GetInt(HINT_ALERT_PPKEY, kHintAlertNeverShown) == kHintAlertNeverShown;
  if (notice) {
    SetActive(hintAlert, true);
    if (Animation* player = AlertPlayer()) player->Play(showMenuPanel.name);
    Prefs::SetInt(HINT_ALERT_PPKEY, 1);
  }
  SetActive(btnHint, false);
  Trace::Write("hint shown{}", notice ? ", with its notice" : "");
}

// Null when there is no alert or it holds no Animation; both callers test for it, so the notice
// still opens and closes without one.
Animation* GameplayUIManager::AlertPlayer() const {
  GameObject* alert = hintAlert.Get();
  return alert ? alert->GetComponentInChildren<Animation>() : nullptr;
}

void GameplayUIManager::HideHintAlert() { StartCoroutine(CRHideHintAlert()); }

// Waits the length of the closing clip before switching the alert off, since doing so at once
// would cut the clip short. The wait also happens when there is no player.
Routine GameplayUIManager::CRHideHintAlert() {
  if (Animation* player = AlertPlayer()) player->Play(hideMenuPanel.name);
  co_await Seconds{hideMenuPanel.Length()};
  SetActive(hintAlert, false);
}

void GameplayUIManager::DisplayScreenshot() {
  Image* image = screenshotImg.Get();
  const GameManager* gm = gameManager.Get();
  if (!image || !gm) return;
  // A win on level 7 reads "7.png"; anything else reads the name GameManager keeps for the failed
  // picture.
  const std::string name = gm->win ? std::to_string(GameManager::levelLoaded) + ".png" : gm->failedScreenshotName;
  const std::optional<std::string> bytes = Application::ReadDataFile(name);
  if (!bytes) {
    Debug::LogWarning("No end picture {} to show", name);
    return;
  }
  // The 2 by 2 size is a starting value; width and height are read below, once LoadImage has
  // succeeded.
  auto texture = std::make_shared<Texture2D>(2, 2, TextureFormat::ARGB32, false);
  if (!texture->LoadImage(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()))) return;
  // Has to be read before SetNativeSize, which gives the rect the picture's own size. A layout
  // height of 600 and a picture 1200 high give a scale of 0.5, used on both axes so that the
  // proportions hold.
  const float height = image->rectTransform().rect().height;
  const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  image->sprite = Sprite::Create(texture, Rect{0, 0, w, h}, {0, 0});
  image->color = Color::white();
  image->SetNativeSize();
  const float scale = height / h;
  image->transform().SetLocalScale({scale, scale, 1});
}

void GameplayUIManager::ShowShareUI() {
  const ScreenshotSharer* sharer = ScreenshotSharer::Instance.Get();
  if (!sharer || sharer->disableSharing) return;
  StartCoroutine(CRShowShareUI());
}

Routine GameplayUIManager::CRShowShareUI() {
  co_await Seconds{kShareDelay};
  if (ShareUIController* share = shareUIController.Get(); share && ScreenshotSharer::Instance)
    share->ImgTex = ScreenshotSharer::Instance->CapturedScreenshot;
  co_await Seconds{kShareShowDelay};
  if (GameObject* panel = shareUI.Get(); panel && !panel->activeSelf()) {
    panel->SetActive(true);
    Trace::Write("share panel shown");
  }
}

void GameplayUIManager::LoadScene(const std::string& name, float delay) {
  if (UIManager::Instance) UIManager::Instance->LoadScene(name, delay);
  // The wait runs on the ad handler, which outlives the scene: a reload of this scene
  // replaces it, and this screen with it, within the frame.
  if (AdHandler* ads = AdHandler::Instance.Get()) ads->StartCoroutine(CRShowAdAfterThisFrame());
}

void GameplayUIManager::GoToHome() {
  ButtonSound();
  LoadScene(kMainScene);
}

// levelLoaded is untouched, so reloading the active scene starts the same level again.
void GameplayUIManager::Retry() {
  ButtonSound();
  LoadScene(SceneManager::GetActiveScene().name);
}

// The number must go up before the load, because the reloaded screen reads it in Start: 5 becomes
// 6 and the title shows 6. There is no upper limit here; Start deals with a number that has no
// level.
void GameplayUIManager::NextLevel() {
  GameManager::levelLoaded += 1;
  LoadScene(SceneManager::GetActiveScene().name);
}

void GameplayUIManager::GoToLevelSelection() {
  ButtonSound();
  LoadScene(kLevelScene, kLevelSceneOverlay);
}

}  // namespace nimbrel
