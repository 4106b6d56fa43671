#pragma once

// The game's screens on the real engine, headless: the game's scenes registered, English
// texts, the test ads without interstitials (a test that wants them sets the mode before its
// first frame), a wall clock the test moves (it runs with the game time, plus what the test
// adds), and taps on controls found by name.

#include <chrono>
#include <string>
#include <string_view>

#include "engine/platform/wall_clock.h"
#include "tests/support/engine_fixture.h"

namespace engine {
class GameObject;
}

namespace nimbrel::testing {

class ScreensTest : public EngineTest {
 protected:
  ScreensTest();
  ~ScreensTest() override;

  // A fresh engine in place of the test's, on the same data folder.
  void NewEngine();
  // Loads the first scene and runs until the main menu is on show.
  void StartToMainMenu();
  // Runs frames until `seconds` of game time have passed.
  void RunSeconds(double seconds);
  // Runs until `done` or `seconds` of game time; false when it never came.
  bool RunUntil(const std::function<bool()>& done, double seconds = 5);
  // A tap on the middle of the active UI object of that name (held for two frames); fails the
  // test when there is none.
  void Tap(std::string_view name);
  void TapAt(engine::Vector2 screen);
  void PressBack();
  // Waits for the test ads' rewarded video, watches it to its end and closes it.
  void WatchVideo();
  // The active object of that name, or nullptr.
  static engine::GameObject* Active(std::string_view name);
  static std::string ActiveScene();
  static bool LoadingShown();

  engine::WallClock::TimePoint clockStart =
      engine::WallClock::TimePoint(std::chrono::seconds(1'700'000'000));
  std::chrono::milliseconds clockOffset{0};
};

}  // namespace nimbrel::testing
