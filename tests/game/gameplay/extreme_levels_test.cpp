// Levels at the edges of what the reader accepts build and play without bringing the physics
// engine down: every catalogue piece at the largest and smallest scales, mirrored, far out
// and with the fastest conveyor.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/render_system.h"
#include "game/content/content.h"
#include "game/replay/solution_sketch.h"
#include "tests/support/gameplay_fixture.h"

using namespace engine;
using namespace nimbrel;
using nimbrel::testing::GameplayTest;
using nimbrel::testing::MakeLevel;
using nimbrel::testing::MakeObstacle;

namespace {

class ExtremeLevelsTest : public GameplayTest {};

}  // namespace

TEST_F(ExtremeLevelsTest, EveryCataloguePieceAtTheLimitsBuildsAndPlays) {
  struct Case {
    const char* what;
    Vector2 scale;
    Vector2 origin;  // where the row of pieces starts
    float spacing;
    float speed;
  };
  const Case cases[] = {
      {"largest", {1000, 1000}, {-1000, -1000}, 90, 1000},
      {"smallest", {0.001f, 0.001f}, {-2, 0}, 0.3f, -1000},
      {"mirrored, long and thin", {-1000, 0.001f}, {-1000, 1000}, 90, 1000},
      {"mirrored, thin and tall", {0.001f, -1000}, {1000, -1000}, -90, -1000},
      {"mirrored both ways", {-1, -1}, {-2.5f, -3}, 0.4f, 1000},
  };
  // The far rows must stay inside the reader's range of positions.
  ASSERT_LE((content::ObstacleCatalogue().size() - 1) * 90, 2000u) << "more pieces than the far rows hold";
  for (const Case& c : cases) {
    std::vector<ObstacleData> pieces;
    Vector2 at = c.origin;
    for (const Prefab& p : content::ObstacleCatalogue()) {
      ObstacleData o = MakeObstacle(p.name, at, 30, c.scale);
      o.rotatingSpeed = c.speed;
      pieces.push_back(o);
      at.x += c.spacing;
    }
    const size_t count = pieces.size();
    WriteLevels({MakeLevel(1, {-2, 3.5f}, {2, 3.5f}, std::move(pieces))});
    LogCapture log;
    GameManager& g = Play(1);
    ASSERT_TRUE(g.pinkBallRigid) << c.what << ": the record was refused";
    // This is about the physics: pieces a thousand times their size, thrown about by the
    // moving ones, are more than the software renderer can turn, on the screen or in the
    // end-of-level picture a lost ball would take.
    if (RenderSystem* rs = RenderSystem::Find()) rs->drawScreen = false;
    ASSERT_GE(g.obstacles.size(), count) << c.what;
    // A tap lets everything go; then a second of play.
    RunScript({{true, WorldToScreen({0, 0})}, {false, WorldToScreen({0, 0})}});
    g.gameOver = true;  // no outcome, and so no picture
    Frames(60);
    // A shape the physics engine cannot take stays out of the world with one line each.
    int refused = 0;
    for (auto& o : g.obstacles)
      if (GameObject* piece = o.Get())  // a switch may have taken a wire away
        for (Collider2D* col : piece->GetComponentsInChildren<Collider2D>()) refused += col->enabled() && !col->inWorld();
    int lines = 0;
    for (const auto& line : log.lines()) lines += line.text.find("Collider2D on '") != std::string::npos;
    EXPECT_EQ(lines, refused) << c.what;
  }
}
