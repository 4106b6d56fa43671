#pragma once

// The main menu ("MainScene"): starts the background music, shows the banner, leads on to
// the level selection, opens the store, settings and exchange dialogs, hands the back key to
// the SDK's exit question, and shows and hides its own coin-shortage panel.

#include "engine/anim/animation.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
}

namespace nimbrel {

class UICoinsPanel;

class MainMenuHandler : public engine::Behaviour {
 public:
  static inline engine::Ref<MainMenuHandler> Instance;

  // Set in the scene; the panel's animation player holds both clips.
  engine::Ref<engine::GameObject> coinShortagePanel;
  engine::AnimationClip showMenuPanel;
  engine::AnimationClip hideMenuPanel;
  engine::Ref<UICoinsPanel> coinsPanel;

  void OnPlay();
  void OpenStore();
  void StoreToMain();
  void OpenSetting();
  void OpenExchange();
  void ShowCoinShortage();
  void HideHeartShortageAlert();
  // The coin video offered on the shortage panel, as the balance panel's coin button has it.
  void OnWatchCoinVideo();
  void Exit();
  void ExitYes();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static constexpr float kLevelSceneOverlay = 0.5f;
  static constexpr float kGameSceneOverlay = 0.1f;
  static constexpr float kShowAdDelay = 0.5f;

 private:
  engine::Routine CRHidePanel();
  engine::Animation* PanelPlayer() const;
};

// The menu with the game's look on its own canvas: the balance panel with the "+" that opens
// the shortage panel, the title logo, Play, then the store, settings, exchange and exit
// buttons, and the shortage panel itself, asleep until asked for.
MainMenuHandler* CreateMainMenu();

}  // namespace nimbrel
