#pragma once

// A gameplay scene on the real engine, headless: the persistent stores, a camera, and the
// level controller with the game's own templates, playing levels from a levels text that the
// test writes, under the test ads without interstitials. Pointer input is given in world
// units and turned into screen pixels.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "game/gameplay/game_manager.h"
#include "game/levels/level_data.h"
#include "tests/support/engine_fixture.h"

namespace nimbrel::testing {

class GameplayTest : public EngineTest {
 protected:
  GameplayTest();
  ~GameplayTest() override;

  // Writes the levels text of the test's resources.
  void WriteLevels(const std::vector<LevelData>& levels);
  // Loads "GameScene" for `level` and runs the frame that builds it.
  GameManager& Play(int level);
  GameManager* gm() const;

  // Pointer script in world points: press at the first, move through the rest one frame
  // each, release at the last.
  static std::vector<engine::PointerFrame> Stroke(const std::vector<engine::Vector2>& world,
                                                  bool release = true);
  void RunScript(std::vector<engine::PointerFrame> frames);

  std::filesystem::path resources;
};

// A record with the two balls and the given obstacles.
LevelData MakeLevel(int number, engine::Vector2 pink, engine::Vector2 blue,
                    std::vector<ObstacleData> obstacles = {});
ObstacleData MakeObstacle(std::string id, engine::Vector2 at, float degrees = 0,
                          engine::Vector2 scale = {1, 1});

}  // namespace nimbrel::testing
