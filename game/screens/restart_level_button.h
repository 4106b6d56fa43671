#pragma once

// The in-game top bar's restart button, btnRestartLevel. A click restarts the level through
// GameManager::Restart(). The balls can come to rest without ever meeting (a second line
// laid over both, say), and then the level never ends; so once the play has started, when
// both balls have lain still for STALL_SECONDS and the level has not ended, the button
// pulses to show the way out, until a ball moves again or the level ends.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace nimbrel {

class GameManager;

class RestartLevelButton : public engine::Behaviour {
 public:
  static constexpr float STALL_SECONDS = 3;
  // Slower than this, in world units a second, a ball counts as lying still.
  static constexpr float REST_SPEED = 0.05f;
  static constexpr const char* PULSE_CLIP = "Pulse";
  static constexpr const char* RING = "PulseRing";  // the child the pulse swells and fades

  engine::Ref<GameManager> gameManager;  // the scene's, found at start when not set

  bool pulsing() const { return pulsing_; }
  float stillSeconds() const { return still_; }

  // The button's action.
  void OnRestartLevel();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  bool Stalled();
  void SetPulsing(bool on);

  float still_ = 0;
  bool pulsing_ = false;
};

// The button, named "btnRestartLevel", `size` square, as a row of the top bar holds it.
engine::Button* CreateRestartLevelButton(engine::GameObject& row, float size);

}  // namespace nimbrel
