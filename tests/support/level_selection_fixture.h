#pragma once

// The level selection screen on the real engine, headless, as the screens' tests have it:
// the persistent components (the screen manager and the ads among them), then "LevelScene"
// over a levels text the test writes (levels 1 ... N), with the game's pictures, sounds and
// texts. Taps and drags are given in screen units, frame by frame, each frame with its
// own dt when the test needs slow movements.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "tests/support/screens_fixture.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace nimbrel {
class BetterScrollview;
class LevelScroller;
class LevelSelectionUIManager;
}  // namespace nimbrel

namespace nimbrel::testing {

class LevelSelectionTest : public ScreensTest {
 protected:
  struct Step {
    engine::PointerFrame pointer;
    float dt = 1.0f / 60.0f;
  };

  LevelSelectionTest();
  ~LevelSelectionTest() override;

  // Levels 1 ... count in the test's levels text; `withPictures` links the game's built-in
  // thumbnails (only the shipped levels have one).
  void WriteLevels(int count, bool withPictures = true);
  void Solve(std::initializer_list<int> levels);
  void SolveUpTo(int last);
  // Writes `bytes` as the data folder's end picture of `level`.
  void WriteEndPicture(int level, const std::string& bytes);
  static std::string SolidPng(int width, int height, engine::Color color);
  // Loads "LevelScene" and runs the frame that builds it.
  void OpenScreen();

  void Run(const std::vector<Step>& steps);
  using ScreensTest::Tap;
  void Tap(const engine::GameObject& target);
  // A drag that moves the content by exactly `dx` once it has begun: press at `from`, cross
  // the drag threshold in one frame, then `frames` frames of `dt` each to the end, and the
  // release there.
  static std::vector<Step> Drag(engine::Vector2 from, float dx, int frames, float dt = 1.0f / 60.0f);

  LevelScroller& scroller() const;
  LevelSelectionUIManager& screen() const;
  BetterScrollview& packSnapper() const;
  BetterScrollview& levelSnapper() const;
  engine::GameObject& packCard(int index) const;  // from 0
  engine::GameObject& levelButton(int level) const;
  static float ContentX(const BetterScrollview& view);
  static engine::Vector2 Centre(const engine::GameObject& obj);
  int TicksPlayed() const;

  std::filesystem::path resources;
};

}  // namespace nimbrel::testing
