#pragma once

// The desktop's test ads as the player sees them, drawn by the game on a canvas of their own
// above the screens and their dialogs (toasts still show over them, as the platform's do
// over an ad): a banner strip that takes no press, so the game below plays on; and
// full-screen panels that take every press, with a close button that appears after a second
// and, for the rewarded video, a countdown in game time.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/sdk/sdk_types.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace Tolva::Desktop {

// Above the dialogs' overlay (100), below the toasts (1000).
inline constexpr int TEST_ADS_SORTING_ORDER = 900;

// The strip "Test banner", the whole width of the screen at the edge `position` names (the
// middle for the centre positions).
engine::GameObject* ShowTestBanner(Common::AdPosition position);

// A full-screen test ad on show. It runs on the game's time: the close button shows after
// CLOSE_DELAY seconds, and a video counts `duration` seconds down.
class TestAdPanel : public engine::Behaviour {
 public:
  static constexpr float CLOSE_DELAY = 1;

  float duration = 0;               // 0: an interstitial, which has no countdown
  std::function<void()> onFinished;  // once, when the countdown reaches zero
  std::function<void()> onClose;     // once, when the player closes the ad; the panel then goes

  float elapsed() const { return elapsed_; }
  bool finished() const { return finished_; }
  engine::Button* closeButton() const { return close_.Get(); }
  engine::Text* countdown() const { return countdown_.Get(); }

  // What the close button does.
  void Close();
  void Update() override;

 private:
  friend TestAdPanel* ShowTestFullScreenAd(const char* title, float duration, std::function<void()> onFinished,
                                           std::function<void()> onClose);
  void ShowCountdown();

  float elapsed_ = 0;
  bool finished_ = false;
  bool closed_ = false;
  engine::Ref<engine::Button> close_;
  engine::Ref<engine::Text> countdown_;
  engine::Ref<engine::Image> progress_;
};

// "Test interstitial" with `duration` 0, or a video titled `title` counting `duration` down.
TestAdPanel* ShowTestFullScreenAd(const char* title, float duration, std::function<void()> onFinished,
                                  std::function<void()> onClose);

}  // namespace Tolva::Desktop
