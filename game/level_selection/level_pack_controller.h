#pragma once

// The click action of a pack card: opens the level view on the card's pack. The pack's
// first level is read back from the card's "first/last" label.

#include "engine/core/component.h"

namespace nimbrel {

class LevelPackController : public engine::Behaviour {
 public:
  // Set while the cards are built; a locked card ignores taps.
  bool isLocked = false;

  void HandleLevelPackButton();
};

}  // namespace nimbrel
