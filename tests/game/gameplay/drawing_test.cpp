/*
 * Plays small levels with scripted pointer input and checks what drawing does to the game: which
 * points and segments a stroke gathers, where it is stopped, when it gets a body and when the held
 * balls are let go. A test writes its level records first, since starting play builds from them,
 * then feeds pointer frames and reads the result from the GameManager's fields. A stroke left
 * unreleased shows the state in mid-drawing, and a later released frame finishes it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/economy/coin_manager.h"
#include "game/economy/coins_manager.h"
#include "game/gameplay/moving_parts.h"
#include "game/replay/solution_sketch.h"
#include "tests/support/gameplay_fixture.h"

using namespace engine;
using namespace nimbrel;
using nimbrel::testing::GameplayTest;
using nimbrel::testing::MakeLevel;
using nimbrel::testing::MakeObstacle;

namespace {

// Balls high up and far apart, nothing in between: room to draw.
LevelData OpenLevel(int n = 1) { return MakeLevel(n, {-2.0f, 3.5f}, {2.0f, 3.5f}); }

// A missing stroke gives -1 and not 0, because 0 is a real answer: a stroke blocked at its first
// segment exists but has no children.
int Segments(GameObject* stroke) { return stroke ? stroke->transform.childCount() : -1; }

class DrawingTest : public GameplayTest {};

TEST_F(DrawingTest, GameStateRaisesOnlyOnChange) {
  WriteLevels({OpenLevel()});
  // The pairs hold the new state first and the old one second. Subscribing before play starts is
  // what catches the step from Prepare to Playing.
  std::vector<std::pair<GameState, GameState>> seen;
  auto token = GameManager::GameStateChanged.Subscribe([&](GameState n, GameState o) { seen.push_back({n, o}); });
  GameManager& g = Play(1);
  EXPECT_EQ(g.gameState(), GameState::Playing);
  // The state is Playing already, so this call must add no pair; the list below has two entries
  // for what would otherwise be three.
  g.SetGameState(GameState::Playing);
  g.SetGameState(GameState::GameOver);
  // The handler writes to a local vector through a reference, and the event outlives this test, so
  // it has to be detached before the vector goes.
  GameManager::GameStateChanged.Unsubscribe(token);
  EXPECT_EQ(seen, (std::vector<std::pair<GameState, GameState>>{{GameState::Playing, GameState::Prepare},
                                                                 {GameState::GameOver, GameState::Playing}}));
}

TEST_F(DrawingTest, MissingLevelBuildsNothingAndStaysInPrepare) {
  WriteLevels({OpenLevel(1)});
  // The one record is for level 1, so level 0 finds none.
  GameManager& g = Play(0);
  EXPECT_EQ(g.gameState(), GameState::Prepare);
  EXPECT_TRUE(FindGameObjectsWithTag("Ball").empty());
  RunScript(Stroke({{0, 0}, {0.5f, 0}, {1, 0}}));  // drawing with no balls must be harmless
  // The stroke is kept although no level was built: drawing does not depend on the state being
  // Playing.
  EXPECT_EQ(g.listLine.size(), 1u);
}

TEST_F(DrawingTest, LevelRecordBuildsTheBallsHeldAndTheKnownObstacles) {
  ObstacleData conveyor = MakeObstacle("Conveyor", {0, -2});
  conveyor.rotateDirection = RotateDirection::Left;
  conveyor.rotatingSpeed = 120;
  // Four records go in and three obstacles come out. The unknown id stands first on purpose, so a
  // build that gave up at it would leave none of the others.
  WriteLevels({MakeLevel(1, {-1, 2}, {1, 2},
                         {MakeObstacle("NoSuchThing", {0, 0}), conveyor, MakeObstacle("Block", {2, -3}, 0, {1.5f, 1}),
                          MakeObstacle("Block", {-2, -3})})});
  GameManager& g = Play(1);
  ASSERT_TRUE(g.pinkBallRigid && g.blueBallRigid);
  EXPECT_TRUE(g.pinkBallRigid->isKinematic());
  EXPECT_EQ(FindGameObjectsWithTag("Obstacle").size(), 3u) << "the unknown id is skipped, the rest is built";
  auto* belt = FindObjectOfType<ConveyorController>();
  ASSERT_NE(belt, nullptr);
  // The settings were copied before the belt started: its start derived Left's values.
  EXPECT_EQ(belt->rotateDirection, RotateDirection::Left);
  // The speed stays as the record gave it, 120, with no sign for Left; the way the belt runs is
  // held apart, in direction and dir.
  EXPECT_EQ(belt->rotateSpeed, 120);
  EXPECT_EQ(belt->direction, Vector2(-1, 0));
  EXPECT_EQ(belt->dir, 1);
  // The last obstacle is the second Block, which gives no scale of its own. The record's scale has
  // two parts, and z comes out as 0, not 1.
  Vector3 scale = g.obstacles.back()->transform.localScale();
  EXPECT_EQ(scale, Vector3(1, 1, 0));
}

TEST_F(DrawingTest, TapReleasesTheBallsAndHeldObstaclesButMakesNoStroke) {
  WriteLevels({MakeLevel(1, {-2, 3.5f}, {2, 3.5f}, {MakeObstacle("Box", {0, 3})})});
  GameManager& g = Play(1);
  // The Box is in this list because it is held until the first touch; the next check reads entry
  // 0, so the size must be asserted first.
  ASSERT_EQ(g.listObstacleNonKinematic.size(), 1u);
  EXPECT_TRUE(g.listObstacleNonKinematic[0]->isKinematic());
  // Press and release fall on the same spot, so there is a touch but no second point to make a
  // segment with.
  RunScript({{true, WorldToScreen({0, 0})}, {false, WorldToScreen({0, 0})}});
  EXPECT_FALSE(g.pinkBallRigid->isKinematic());
  EXPECT_FALSE(g.blueBallRigid->isKinematic());
  EXPECT_FALSE(g.listObstacleNonKinematic[0]->isKinematic());
  EXPECT_TRUE(g.listLine.empty());
  // The stroke object is looked for one frame later, because its removal need not show within the
  // frame of the release.
  Frame();
  EXPECT_EQ(Find("Line"), nullptr) << "the empty stroke object is removed";
}

TEST_F(DrawingTest, StandingOrRepeatedPointsAddNothing) {
  WriteLevels({OpenLevel()});
  GameManager& g = Play(1);
  // Seven positions, four of them different: -1, -0.5, 0 and 0.5. Two are dropped for standing
  // still and one for going back to -0.5, which the stroke already holds. That leaves four points
  // and three segments.
  std::vector<Vector2> path = {{-1, 0}, {-1, 0}, {-0.5f, 0}, {-0.5f, 0}, {0, 0}, {-0.5f, 0}, {0.5f, 0}};
  RunScript(Stroke(path, /*release=*/false));
  EXPECT_EQ(g.listPoint.size(), 4u);
  EXPECT_EQ(Segments(g.currentLine.Get()), 3);
  EXPECT_EQ(g.currentLineRenderer->positionCount(), 4);
  for (auto& child : g.currentLine->children())
    EXPECT_FALSE(child->GetComponent<BoxCollider2D>()->enabled()) << "segments stay off while drawing";
  // The body comes with the release, not with the first segment; until then the stroke hangs where
  // it is drawn.
  EXPECT_EQ(g.currentLine->GetComponent<RigidBody2D>(), nullptr);
  // The pointer is let go at the last point, so the release itself adds nothing to the stroke.
  RunScript({{false, WorldToScreen({0.5f, 0})}});
  ASSERT_EQ(g.listLine.size(), 1u);
  EXPECT_NE(g.listLine[0]->GetComponent<RigidBody2D>(), nullptr);
  for (auto& child : g.listLine[0]->children()) EXPECT_TRUE(child->GetComponent<BoxCollider2D>()->enabled());
}

TEST_F(DrawingTest, SegmentsSitAtTheMiddleTurnedAlongTheStroke) {
  WriteLevels({OpenLevel()});
  GameManager& g = Play(1);
  // One segment from (0, 0) to (1, 1) gives round numbers: its middle is (0.5, 0.5), it is turned
  // by 45 degrees and it is the square root of 2 long.
  RunScript(Stroke({{0, 0}, {0, 0}, {1, 1}}, false));
  ASSERT_EQ(Segments(g.currentLine.Get()), 1);
  Transform* seg = g.currentLine->transform.GetChild(0);
  EXPECT_NEAR(seg->position().x, 0.5f, 1e-3);
  EXPECT_NEAR(seg->position().y, 0.5f, 1e-3);
  EXPECT_NEAR(seg->rotation().ZDegrees(), 45, 1e-2);
  auto* box = seg->gameObject()->GetComponent<BoxCollider2D>();
  // The box lies along its own x axis, so x is the segment's length and y its thickness; the turn
  // is in the transform.
  EXPECT_NEAR(box->size().x, std::sqrt(2.0f), 1e-3);
  EXPECT_NEAR(box->size().y, 0.1f, 1e-6);
}

// A stroke drawn into something ends at the point before the contact, gets its body at
// once, and the rest of that touch is ignored.
TEST_F(DrawingTest, StrokeIntoABallAnObstacleOrAStrokeStopsThere) {
  struct Case {
    const char* name;
    LevelData level;
    std::vector<Vector2> earlier;  // a stroke drawn first, if any
    std::vector<Vector2> path;
  };
  // In each case the path runs along y = 0 in steps of 0.4 towards something at about x = 0. The
  // earlier stroke goes from (-0.2, -0.4) to (0.1, 0.4), so as drawn it crosses the path at x =
  // -0.05.
  std::vector<Case> cases = {
      {"ball", MakeLevel(1, {0, 0}, {2, 3.5f}), {}, {{-1.6f, 0}, {-1.2f, 0}, {-0.8f, 0}, {-0.4f, 0}, {0, 0}, {0.4f, 0}}},
      {"obstacle", MakeLevel(1, {-2, 3.5f}, {2, 3.5f}, {MakeObstacle("Block", {0, 0})}), {},
       {{-1.6f, 0}, {-1.2f, 0}, {-0.8f, 0}, {-0.4f, 0}, {0, 0}, {0.4f, 0}}},
      {"earlier stroke", MakeLevel(1, {-2, 3.5f}, {2, 3.5f}, {MakeObstacle("PlatformLong", {0, -1.5f})}),
       {{-0.5f, -1.2f}, {-0.2f, -0.4f}, {0.1f, 0.4f}},
       {{-1.6f, 0}, {-1.2f, 0}, {-0.8f, 0}, {-0.4f, 0}, {0, 0}, {0.4f, 0}}},
  };
  for (auto& c : cases) {
    WriteLevels({c.level});
    GameManager& g = Play(1);
    if (!c.earlier.empty()) {
      RunScript(Stroke(c.earlier));
      ASSERT_EQ(g.listLine.size(), 1u) << c.name;
    }
    // Counted after the earlier stroke, so that the same check of one more stroke holds for the
    // cases with and without one.
    const size_t before = g.listLine.size();
    auto frames = Stroke(c.path, /*release=*/false);
    // Keep moving after the blockage, then come back past it and release.
    for (Vector2 w : std::vector<Vector2>{{0.8f, 0.3f}, {1.2f, 0.6f}, {1.4f, 0.8f}}) frames.push_back({true, WorldToScreen(w)});
    frames.push_back({false, WorldToScreen({1.4f, 0.8f})});
    RunScript(frames);
    ASSERT_EQ(g.listLine.size(), before + 1) << c.name;
    GameObject* stroke = g.listLine.back().Get();
    EXPECT_NE(stroke->GetComponent<RigidBody2D>(), nullptr) << c.name;
    EXPECT_TRUE(g.stopHolding) << c.name;
    // The path comes from the left and the contact is around x = 0, so a stroke that stopped in
    // time has its last point at a negative x.
    EXPECT_LT(g.listPoint.back().x, 0.0f) << c.name << ": the stroke ends before the contact";
    // The blocked point, as the drawing step took it from the pointer, left the stroke's
    // points too.
    auto taken = [](Vector2 world) { return Vector2(Camera::main()->ScreenToWorldPoint(Vector3(WorldToScreen(world)))); };
    // Finds which path position became the last kept point. Both sides went through the same trip
    // to the screen and back, so they can be compared exactly; the raw world values might differ
    // by rounding.
    auto last = std::find_if(c.path.begin(), c.path.end(), [&](Vector2 w) { return taken(w) == g.listPoint.back(); });
    // Both halves are needed before the next line: it reads the position after the one found, the
    // one that was blocked.
    ASSERT_TRUE(last != c.path.end() && last + 1 != c.path.end()) << c.name;
    EXPECT_FALSE(g.listPoint.Contains(taken(*(last + 1)))) << c.name;
    // Each segment joins two neighbouring points, so there is one fewer of them; a segment left
    // behind for the blocked point would break this.
    EXPECT_EQ(Segments(stroke), static_cast<int>(g.listPoint.size()) - 1) << c.name;
    EXPECT_EQ(stroke->GetComponent<LineRenderer>()->positionCount(), static_cast<int>(g.listPoint.size()));
    EXPECT_FALSE(g.pinkBallRigid->isKinematic()) << c.name << ": a blocked stroke releases the balls";
  }
}

TEST_F(DrawingTest, BlockedFirstSegmentGivesAOnePointStrokeWithABody) {
  WriteLevels({MakeLevel(1, {-2, 3.5f}, {2, 3.5f}, {MakeObstacle("Block", {0, 0})})});
  GameManager& g = Play(1);
  // The move from -0.7 to 0 jumps straight into the Block, so the first segment is refused. The
  // starting point remains, with no segment, and the stroke still counts as finished.
  RunScript(Stroke({{-0.7f, 0}, {-0.7f, 0}, {0.0f, 0}}, false));
  ASSERT_EQ(g.listLine.size(), 1u);
  EXPECT_EQ(g.listPoint.size(), 1u);
  EXPECT_EQ(Segments(g.listLine[0].Get()), 0);
  EXPECT_NE(g.listLine[0]->GetComponent<RigidBody2D>(), nullptr);
}

// A long straight stroke shares a few fixtures among its segments; a stroke drawn across it,
// anywhere along it, still stops at it: the rays find one of its segments.
TEST_F(DrawingTest, AStrokeAcrossALongStraightStrokeStopsAtIt) {
  WriteLevels({MakeLevel(1, {-2, 3.5f}, {2, 3.5f}, {MakeObstacle("PlatformLong", {0, -1.5f})})});
  for (float x : {-1.1f, -0.35f, 0.4f, 1.05f}) {
    GameManager& g = Play(1);
    std::vector<Vector2> lying;
    // 81 points from -1.25 to 1.25, 0.03125 apart, make the 80 segments.
    for (int i = 0; i <= 80; ++i) lying.push_back({-1.25f + 2.5f * i / 80, -1.27f});
    auto frames = Stroke(lying);
    for (int i = 0; i < 30; ++i) frames.push_back({false, WorldToScreen({0, 0})});  // it settles
    RunScript(frames);
    ASSERT_EQ(g.listLine.size(), 1u);
    // The count is for the whole world, balls and platform included, so fewer than 10 can hold
    // only if the segments share.
    EXPECT_LT(PhysicsWorld::GetOrAdd().fixtureCount(), 10) << "its 80 segments share fixtures";
    std::vector<Vector2> down;
    // Straight down from -0.2 to -1.8 in steps of 0.04, which crosses the height of the lying
    // stroke, -1.27.
    for (int i = 0; i <= 40; ++i) down.push_back({x, -0.2f - 1.6f * i / 40});
    RunScript(Stroke(down));
    ASSERT_EQ(g.listLine.size(), 2u) << x;
    EXPECT_TRUE(g.stopHolding) << x;
    EXPECT_GT(g.listPoint.back().y, -1.27f) << x << ": it ends above the lying stroke";
    EXPECT_LT(g.listPoint.back().y, -1.0f) << x << ": and not long before it";
  }
}

TEST_F(DrawingTest, PressOnAControlDrawsAndReleasesNothing) {
  WriteLevels({OpenLevel()});
  GameManager& g = Play(1);
  GameObject* canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<Canvas>();
  GameObject* buttonObject = GameObject::Create("Button");
  buttonObject->transform.SetParent(&canvasObject->transform, false);
  auto* rt = buttonObject->AddComponent<RectTransform>();
  rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
  buttonObject->AddComponent<Image>();
  int clicks = 0;
  buttonObject->AddComponent<Button>()->onClick.Subscribe([&] { ++clicks; });
  Frame();
  // The screen centre is on the button: press, drag out over the field, release there.
  RunScript({{true, {540, 960}}, {true, {560, 960}}, {true, {900, 1500}}, {false, {900, 1500}}});
  // The refusal belongs to the whole touch: the pointer was dragged off the button and over the
  // field, and drawing stays off.
  EXPECT_FALSE(g.allowDrawing);
  EXPECT_TRUE(g.listLine.empty());
  EXPECT_EQ(Find("Line"), nullptr);
  EXPECT_TRUE(g.pinkBallRigid->isKinematic());
  RunScript({{true, {540, 960}}, {false, {540, 960}}});
  // One click in all. The first touch began on the button but ended elsewhere, so only the second,
  // pressed and released there, counts.
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(g.pinkBallRigid->isKinematic());
}

TEST_F(DrawingTest, TouchesAfterTheLevelEndedDoNothing) {
  WriteLevels({OpenLevel()});
  for (bool won : {true, false}) {
    GameManager& g = Play(1);
    // The flags are set by hand, so the touches are tested without a real ending, which would also
    // freeze or drop the balls.
    if (won) g.win = true;
    else g.gameOver = true;
    RunScript(Stroke({{-1, 0}, {0, 0}, {1, 0}}));
    EXPECT_TRUE(g.listLine.empty());
    EXPECT_EQ(Find("Line"), nullptr);
    EXPECT_TRUE(g.pinkBallRigid->isKinematic());
  }
}

}  // namespace
