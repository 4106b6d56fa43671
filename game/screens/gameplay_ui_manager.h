#pragma once

// The in-game screen of "GameScene": the level's title and the heart balance on top, the
// hint button with its one-time notice, the end panel one second after the level ends, and
// the scene changes its buttons make (next level, retry, home). The share panel opens from
// the end panel. A level number with no level (past the last one) shows the panel saying
// every level is finished, with the ways on from there. The controller uses only the hint
// button, which it hides when the player first presses the playing area.

#include <string>

#include "engine/anim/animation.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace nimbrel {

class GameManager;
class ShareUIController;

class GameplayUIManager : public engine::Behaviour {
 public:
  static inline engine::Ref<GameplayUIManager> Instance;
  static constexpr const char* HINT_ALERT_PPKEY = "CORBEL_HINT_ALERT";
  static constexpr int kHintAlertNeverShown = -99;
  static constexpr float kEndPanelDelay = 1.0f;
  static constexpr float kSceneOverlay = 0.1f;
  static constexpr float kLevelSceneOverlay = 0.5f;
  static constexpr float kShareDelay = 0.6f;
  static constexpr float kShareShowDelay = 0.01f;

  // Set in the scene.
  engine::Ref<GameManager> gameManager;
  engine::Ref<engine::Text> hintNumber;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::GameObject> gameEndUI;
  engine::Ref<engine::GameObject> btnHint;
  // The top bar's way out of a stalled play (restart_level_button.h).
  engine::Ref<engine::GameObject> btnRestartLevel;
  engine::Ref<engine::Image> screenshotImg;
  engine::Ref<engine::GameObject> hintAlert;
  engine::AnimationClip showMenuPanel;
  engine::AnimationClip hideMenuPanel;
  engine::Ref<engine::GameObject> shareUI;
  engine::Ref<ShareUIController> shareUIController;
  // The panel past the last level, and its button to the level selection (shown when the
  // game has that scene).
  engine::Ref<engine::GameObject> allLevelsDone;
  engine::Ref<engine::GameObject> btnLevelSelection;

  // GameManager::GameEnded, while the screen is enabled: the end panel 1 s later.
  void OnGameEnded(bool isWin, bool firstWin);
  void ShowUIWhenWin();
  void ShowUIWhenGameOver();
  void ShowHint();
  void HideHintAlert();
  // The end picture of this level (or of the loss) into screenshotImg, at the height the
  // layout gave it; a missing or damaged file leaves the image as it was.
  void DisplayScreenshot();
  void ShowShareUI();
  void GoToHome();
  void Retry();
  void NextLevel();
  void GoToLevelSelection();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void ShowEndPanel(bool isWin);
  // The scene change of every button: through the screen manager, then, from the end of
  // this frame, an interstitial half a second later.
  void LoadScene(const std::string& name, float delay = kSceneOverlay);
  engine::Routine CRHideHintAlert();
  engine::Routine CRShowShareUI();
  engine::Animation* AlertPlayer() const;

  engine::Subscription endSub_;
};

// The screen with the game's look on its own canvas, for the scene's controller.
GameplayUIManager* CreateGameplayScreen(GameManager& gameManager);

}  // namespace nimbrel
