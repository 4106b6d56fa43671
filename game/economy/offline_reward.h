#pragma once

// The offline-reward dialog: the coins earned while the player was away, taken as they are
// or doubled by a rewarded video. The screen manager's check works out the amount and opens
// the dialog (UIManager::CheckOfflineReward).

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/screens/ui_dialog.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace nimbrel {

class OfflineReward : public UIDialog {
 public:
  int offlineReward = 0;
  // Set in the scene.
  engine::Ref<engine::Text> coinsText;
  engine::Ref<engine::Button> btnGet;
  engine::Ref<engine::Button> btnWatchVideo;

  // `coinsText` shows "+" and the amount.
  void Setup(int reward);
  void OnOfflineReward();
  void OnDoubleOfflineReward();
  // Pays at the end of the frame, then closes the dialog.
  engine::Routine CRRewardCoins(int rewardValue);

  // The first time the dialog opens: the buttons are wired, and the video button stays only
  // when a video is ready then.
  void Awake() override;
};

// The dialog with the game's look on `canvas`, made inactive.
OfflineReward* CreateOfflineRewardDialog(engine::GameObject& canvas);

}  // namespace nimbrel
