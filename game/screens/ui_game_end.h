#pragma once

// The end panel of a level, a dialog of the in-game screen: the title of the outcome, the end
// picture, then either the rewarded-video offer (when a video is ready) or a few words for
// the win or the loss, and the buttons: next level after a win, retry after a loss, home,
// and share.

#include <array>

#include "engine/core/object.h"
#include "game/screens/ui_dialog.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace nimbrel {

class UIGameEnd : public UIDialog {
 public:
  static constexpr int kVideoCoins = 20;

  // Set in the scene.
  engine::Ref<engine::Text> txtTitle;
  engine::Ref<engine::Button> btnNext;
  engine::Ref<engine::Button> btnRetry;
  engine::Ref<engine::Button> btnRestart;  // home
  engine::Ref<engine::Button> btnWatchVideo;
  // [0] the video offer; [1] the win's words, [2] the loss's, when no video is ready.
  std::array<engine::Ref<engine::GameObject>, 3> contents;
  // The two looks of the panel (its badge and title colour), and the share button, shown
  // unless sharing is disabled.
  engine::Ref<engine::GameObject> winLook, lossLook;
  engine::Ref<engine::Button> btnShare;

  // Texts and elements for the outcome, before Show.
  void Setup(bool isWin);

  void OnNext();
  void OnRetry();
  void OnRestart();
  // The video: 20 coins when it pays; the panel stays open either way.
  void OnWatchVideo();
  void OnShare();

  void OnEnable() override;

 private:
  bool attached_ = false;
};

struct GameEndPanel {
  UIGameEnd* panel = nullptr;
  engine::Image* screenshot = nullptr;  // where the end picture goes
};
// The panel on `canvas`, asleep.
GameEndPanel CreateGameEndPanel(engine::GameObject& canvas);

}  // namespace nimbrel
