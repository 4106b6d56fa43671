#pragma once

// The click action of a level button: starts its level in "GameScene". The level number is
// read back from the button's label, which the level pages wrote.

#include "engine/core/component.h"

namespace nimbrel {

class LevelButtonController : public engine::Behaviour {
 public:
  // Set while the pages are built; a locked button ignores taps.
  bool isLocked = false;

  void HandleOnClick();
};

}  // namespace nimbrel
