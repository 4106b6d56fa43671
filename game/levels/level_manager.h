#pragma once

// The player's progress through the levels ("LevelsSolved": the solved level numbers in
// the order first solved, ';'-separated) and the sizes of the level pictures.

#include "engine/core/component.h"

namespace nimbrel {

class LevelManager : public engine::Behaviour {
 public:
  static constexpr int ssWidth = 230;   // editor thumbnail width in pixels
  static constexpr int ssHeight = 130;  // thumbnail height; the end-of-level picture is twice it
  static constexpr int bitType = 16;    // depth bits of the picture render targets

  static constexpr const char* LEVELS_SOLVED_PPK = "LevelsSolved";

  static bool IsLevelSolved(int levelNumber);
  // True when any of the six levels levelNumber ... levelNumber + 5 is solved, and always
  // for level 1.
  static bool IsLevelPackSolved(int levelNumber);
  static void MarkLevelAsSolved(int level);
};

}  // namespace nimbrel
