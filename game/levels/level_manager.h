#pragma once

// The player's progress through the levels ("LevelsSolved": the solved level numbers in
// the order first solved, ';'-separated), the sizes of the level pictures, and the level
// thumbnails: what the main camera shows of a level, written where the game finds its
// built-in "Screenshots/N" pictures.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "game/levels/level_data.h"

namespace nimbrel {

class GameManager;
class StrokePoints;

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

  // The level editor's operations, on the scene it runs in and the levels file under
  // projectFolder. Every write of the file goes through a temporary file renamed into
  // place: a failed one leaves the old file whole, logs why and returns false.

  // "Assets/_NimbrelGame/Resources/Json/LevelsData.json", a project path.
  static std::string JsonPath();
  // What the scene holds as a record, and which of the balls and the hint it has (a
  // record always has all three).
  struct SceneLayout {
    LevelData level;
    bool hasPinkBall = true, hasBlueBall = true, hasHint = true;
  };
  SceneLayout CaptureLayout(int currentLevel);
  // Places a layout's objects at the top level of the scene, from the templates of the
  // scene's GameManager; false when there is none.
  bool PlaceLayout(const SceneLayout& layout);
  // The record the scene holds, numbered `currentLevel`, as one line of compact JSON: the
  // balls told apart by name (the last of a colour counts), every "Obstacle" that is not a
  // part of another, the "Hint". Empty, with a log line, when it cannot be written.
  std::string GetLevelData(int currentLevel);
  // Appends the scene's record and takes its thumbnail; false, doing nothing, for a
  // negative number or fewer than two balls.
  bool SaveLevel(int currentLevel);
  // Replaces the first record of that number with the scene's and takes the thumbnail; a
  // number no record carries writes the file back unchanged.
  bool OverwriteLevel(int levelNumber);
  // The file with ";" and a line feed and `data` after what it holds, or `data` alone.
  bool AddDataForJson(const std::string& data);
  // The file made of `data`, ';' between neighbours.
  bool OverrideJsonFile(const std::vector<std::string>& data);
  // Clears the scene and places the record of that number from the file, at the top level
  // of the scene; false when no record carries it.
  bool LoadLevel(int levelNumber);
  // Destroys at once the obstacles, the balls and the hint.
  void ClearScene();
  // Pieces of the levels file, 0 when there is none.
  int GetTotalLevelNumber();

  // The point list of the last finished stroke of a try in the editor: the controller's
  // own list, not a copy. Nothing reads it.
  const StrokePoints* listLineRendererPos() const;
  void SetLineRendererPos(GameManager& controller);

 private:
  engine::Ref<GameManager> lineOwner_;
};

}  // namespace nimbrel
