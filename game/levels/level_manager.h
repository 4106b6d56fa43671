#pragma once

// The player's progress through the levels ("LevelsSolved": the solved level numbers in
// the order first solved, ';'-separated), the sizes of the level pictures, and the level
// thumbnails: what the main camera shows of a level, written where the game finds its
// built-in "Screenshots/N" pictures.

#include <filesystem>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"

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

  // The project folder that project paths (ScreenshotPath) start from; the working folder
  // when empty.
  static inline std::filesystem::path projectFolder;
  // "Assets/_NimbrelGame/Resources/Screenshots/N.png", a project path.
  static std::string ScreenshotPath(int levelNumber);

  // Starts SnapShot(ssWidth, ssHeight, levelNumber).
  void TakeScreenshot(int levelNumber);
  // At the end of the frame, renders the main camera into a width × height target with the
  // object tagged "Hint" hidden, and writes it as 8-bit RGBA PNG to ScreenshotPath,
  // replacing any earlier file. Raises snapShotTaken either way.
  engine::Routine SnapShot(int width, int height, int levelNumber);
  // The level, and whether its thumbnail was written.
  engine::Event<int, bool> snapShotTaken;
};

}  // namespace nimbrel
