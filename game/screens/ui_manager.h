#pragma once

// The one screen manager of the game. Made in the first scene, it survives every scene
// change with its overlay canvas, which holds the six dialogs and the loading overlay, and it
// is the only way the game changes scenes: an asynchronous load under the overlay, kept up
// for a minimum time. It also decides when the offline-reward check runs: 2 s after it is
// enabled, and 0.5 s after the game comes back from the background.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
}

namespace nimbrel {

class UIDialog;

class UIManager : public engine::Behaviour {
 public:
  enum class DIALOG : int32_t {
    STORE = 0,
    EXCHANGE = 1,
    SETTING = 2,
    OFFLINE_REWARD = 3,
    COINS_SHORTAGE = 4,
    HEARTS_SHORTAGE = 5,
  };

  static inline engine::Ref<UIManager> Instance;

  // Set in the first scene.
  engine::Ref<engine::GameObject> canvas;
  engine::Ref<engine::GameObject> loading;
  engine::Ref<engine::GameObject> store;
  engine::Ref<engine::GameObject> exchange;
  engine::Ref<engine::GameObject> setting;
  engine::Ref<engine::GameObject> offlineReward;
  engine::Ref<engine::GameObject> coinsShortage;
  engine::Ref<engine::GameObject> heartsShortage;
  // Off when the program goes straight into a level: no reward check at start-up.
  bool checkOfflineRewardOnEnable = true;

  int offlineRewardNumber = 0;
  bool IsStart = false;
  engine::Ref<UIDialog> currentDialog;

  // None for a value outside 0..5 or a dialog object that is not set.
  UIDialog* GetDialog(DIALOG dialog) const;
  // Hides the dialog opened last through here, then opens this one.
  void ShowDialog(DIALOG dialog);
  void HideDialog(DIALOG dialog);
  // Activates the store at once, without its clip and without making it the current dialog.
  void ShowStore();
  void ShowLoading();
  void HideLoadidng();
  // Starts LoadSceneAsync and returns at once.
  void LoadScene(const std::string& name, float delay);
  void CheckOfflineReward();
  // What every screen's back key asks first. True when the press is spent here: while the
  // loading overlay is up (the screen is already leaving, so a second load must not start), or
  // over an open dialog, where the store, settings and exchange dialogs close and any other
  // (the offline reward wants an answer) stays.
  bool BackKeyTaken();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;

  static constexpr float kCheckAfterEnable = 2.0f;
  static constexpr float kCheckAfterResume = 0.5f;
  static constexpr double kMinutesPerCoin = 3.0;
  static constexpr double kMaxOfflineReward = 88.0;

 private:
  engine::Routine LoadSceneAsync(std::string name, float delay);
  bool live() const { return Instance == this; }
};

}  // namespace nimbrel
