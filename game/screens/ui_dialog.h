#pragma once

// The base of every dialog and of the end panel: a panel shown and hidden with an animation
// clip. Its animation player is looked up on every use (the first on the dialog's object or
// among its children); a dialog without one is simply switched on and off.

#include "engine/anim/animation.h"
#include "engine/core/component.h"

namespace nimbrel {

class UIDialog : public engine::Behaviour {
 public:
  // Set in the scene; the dialog's player holds clips of these names.
  engine::AnimationClip showAnimation;
  engine::AnimationClip hideAnimation;

  // Activates the dialog and plays its show clip; nothing when it is open already.
  void Show();
  // Plays the hide clip and deactivates the dialog in the same step, so it vanishes at once;
  // nothing when it is not open.
  void Hide();
  bool isOpen() const;

 private:
  engine::Animation* Player() const;
};

}  // namespace nimbrel
