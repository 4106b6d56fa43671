// The catalogue's pieces that move: platforms on a path, turning bars, the seesaw and the
// one-way gates, played in real levels on the real engine.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "game/gameplay/platform_mover.h"
#include "game/gameplay/spinner.h"
#include "game/replay/solution_sketch.h"
#include "tests/support/gameplay_fixture.h"

using namespace engine;
using namespace nimbrel;
using nimbrel::testing::GameplayTest;
using nimbrel::testing::MakeLevel;
using nimbrel::testing::MakeObstacle;

namespace {

// The blue ball sits out of the way on a ledge of its own in the top corner.
constexpr Vector2 kBlueAside{2.3f, 4.2f};
ObstacleData BlueLedge() { return MakeObstacle("PlatformShort", {2.2f, 3.7f}); }

// A tap in open play area, clear of the screen's controls.
std::vector<PointerFrame> Tap() { return {{true, WorldToScreen({-1.0f, 2.5f})}, {false, WorldToScreen({-1.0f, 2.5f})}}; }

class MovingObstaclesTest : public GameplayTest {
 protected:
  // Frames of 1/60 s until `seconds` of game time have passed since the play began.
  void Until(float seconds) {
    while (Time::time() < seconds + startTime) Frame();
  }
  float startTime = 0;
};

TEST_F(MovingObstaclesTest, PlatformsFollowTheirPath) {
  struct Case {
    const char* id;
    Vector2 axis;
    float period;
  };
  const Case cases[] = {
      {"PlatformMovingSlow", {1, 0}, 5.0f}, {"PlatformMovingFast", {1, 0}, 2.5f}, {"PlatformLift", {0, 1}, 4.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const Vector2 start{0, -1};
    WriteLevels({MakeLevel(1, {-2.3f, 4.2f}, kBlueAside, {MakeObstacle(c.id, start), BlueLedge()})});
    Play(1);
    startTime = Time::time();
    auto* mover = FindObjectOfType<PlatformMover>();
    ASSERT_NE(mover, nullptr);
    Transform* platform = &mover->transform();
    for (float phase : {0.25f, 0.5f, 0.75f}) {
      Until(phase * c.period);
      const float along = std::sin(2 * std::numbers::pi_v<float> * phase);
      const Vector2 expected = start + c.axis * along;
      // Within what it travels in about a physics step and a half at full speed.
      const float slack = 2 * std::numbers::pi_v<float> / c.period * 0.03f;
      EXPECT_NEAR((Vector2(platform->position()) - expected).Magnitude(), 0, slack) << "at phase " << phase;
    }
  }
}

TEST_F(MovingObstaclesTest, AMovingPlatformCarriesABoxAndBarsTurn) {
  WriteLevels({MakeLevel(1, {-2.3f, 4.2f}, kBlueAside,
                         {MakeObstacle("PlatformMovingSlow", {0, -1}), MakeObstacle("Box", {0, -0.55f}),
                          MakeObstacle("BarClockwise", {-1.5f, 2}),
                          MakeObstacle("BarAnticlockwise", {1, 1.5f}), BlueLedge()})});
  Play(1);
  startTime = Time::time();
  RunScript(Tap());
  Until(1.25f);  // a quarter of the slow platform's round trip: at its right end
  Transform* box = nullptr;
  for (RigidBody2D* b : FindObjectsOfType<RigidBody2D>())
    if (b->gameObject()->name.starts_with("Box")) box = &b->transform();
  ASSERT_NE(box, nullptr);
  EXPECT_GT(box->position().x, 0.6f);  // it slips a little at first: the platform starts at full speed
  EXPECT_NEAR(box->position().y, -0.55f, 0.05f);
  float angles[2];
  int i = 0;
  for (Spinner* s : FindObjectsOfType<Spinner>()) angles[i++] = s->transform().rotation().ZDegrees();
  ASSERT_EQ(i, 2);
  // 45 degrees a second, one way and the other (in creation order).
  EXPECT_NEAR(angles[0], -45 * 1.25f, 3);
  EXPECT_NEAR(angles[1], 45 * 1.25f, 3);
}

TEST_F(MovingObstaclesTest, TheSeesawWaitsForTheFirstStrokeThenTipsTowardsTheBall) {
  WriteLevels({MakeLevel(1, {1.2f, 0.35f}, kBlueAside, {MakeObstacle("Seesaw", {0, 0}), BlueLedge()})});
  Play(1);
  startTime = Time::time();
  Until(1);
  auto* hinge = FindObjectOfType<HingeJoint2D>();
  ASSERT_NE(hinge, nullptr);
  EXPECT_NEAR(hinge->transform().rotation().ZDegrees(), 0, 0.01f) << "held still before the first stroke";
  RunScript(Tap());
  Until(3);
  EXPECT_NEAR(hinge->jointAngle(), -25, 1.5f) << "down on the ball's side, as far as it goes";
  EXPECT_NEAR(Vector2(hinge->transform().position()).Magnitude(), 0, 0.02f);
}

TEST_F(MovingObstaclesTest, GatesLetABallThroughOneWayOnly) {
  struct Case {
    const char* gate;
    float from;     // the ball's start, left (-) or right (+) of the gate
    bool passes;
  };
  const Case cases[] = {{"GateRight", -1, true}, {"GateRight", 1, false}, {"GateLeft", 1, true}, {"GateLeft", -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.gate) + (c.from < 0 ? " from the left" : " from the right"));
    // The flap hangs from (0, 0.1) to 0.05 above the floor's top.
    WriteLevels({MakeLevel(1, {c.from, -0.55f}, kBlueAside,
                           {MakeObstacle("PlatformLong", {0, -1}), MakeObstacle(c.gate, {0, 0.1f}), BlueLedge()})});
    GameManager& g = Play(1);
    startTime = Time::time();
    RunScript(Tap());
    g.pinkBallRigid->SetVelocity({c.from < 0 ? 2.5f : -2.5f, 0});
    Until(1.2f);
    const float x = g.pinkBallRigid->position().x;
    if (c.passes) EXPECT_GT(x * -c.from, 0.3f) << "through to the other side";
    else EXPECT_GT(x * c.from, 0.2f) << "stopped on its own side";
  }
}

}  // namespace
