/*
 * Plays levels to their end and checks what decides a win or a loss and what follows from it: the
 * event, the solved list, the coins, the end picture, and whether the physics freezes or runs on.
 * Belts, switches and hints are tested here too. A test writes its records, starts play, lets the
 * balls go with a tap or a stroke, and runs enough frames for the outcome to come. Saved values
 * and event handlers reach beyond one play, so tests compare differences in coins and detach what
 * they subscribed.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/economy/coin_manager.h"
#include "game/economy/coins_manager.h"
#include "game/gameplay/moving_parts.h"
#include "game/levels/level_manager.h"
#include "game/replay/solution_sketch.h"
#include "tests/support/gameplay_fixture.h"

using namespace engine;
using namespace nimbrel;
using nimbrel::testing::GameplayTest;
using nimbrel::testing::MakeLevel;
using nimbrel::testing::MakeObstacle;

namespace {

// Collects each ending as a pair: whether it was a win, and whether it was the first win of that
// level. A loss gives false for both.
struct Outcomes {
  std::vector<std::pair<bool, bool>> ended;
  uint64_t token;
  Outcomes() {
    // The handler holds this object's address, so the object must stay where it was made until the
    // destructor detaches it.
    token = GameManager::GameEnded.Subscribe([this](bool w, bool f) { ended.push_back({w, f}); });
  }
  ~Outcomes() { GameManager::GameEnded.Unsubscribe(token); }
};

// A tap far from everything: starts the level.
std::vector<PointerFrame> Tap() { return {{true, WorldToScreen({0, 4.5f})}, {false, WorldToScreen({0, 4.5f})}}; }

// Looks at root objects in the loaded scenes, not at their children, and the name must match in
// full.
int CountObjects(const char* name) {
  int n = 0;
  for (Scene* s : Engine::Get().loadedScenes())
    for (auto& root : s->rootObjects()) n += root->name == name;
  return n;
}

class OutcomeTest : public GameplayTest {};

TEST_F(OutcomeTest, MeetingWinsOnceWithOneEffectAndFreezesEverything) {
  // The balls start 0.58 apart, above a platform, so they meet soon after being let go and cannot
  // fall off the screen first. Other tests here use the same record when they need a quick win.
  WriteLevels({MakeLevel(1, {-0.29f, 0.0f}, {0.29f, 0.0f}, {MakeObstacle("PlatformLong", {0, -1})})});
  Outcomes outcomes;
  GameManager& g = Play(1);
  GameManager::levelLoaded = 1;
  RunScript(Stroke({{-2, 3}, {-1.5f, 3}, {-1, 3}}));  // a stroke, far away: releases the balls
  Frames(30);
  // Thirty frames is far longer than the meeting takes, so a win raised again on later frames
  // would show up as a second entry.
  ASSERT_EQ(outcomes.ended.size(), 1u);
  EXPECT_EQ(outcomes.ended[0], std::make_pair(true, true));
  EXPECT_TRUE(g.win);
  EXPECT_EQ(CountObjects("winning"), 1);
  EXPECT_EQ(g.gameState(), GameState::Playing) << "a win keeps the state";
  // The stroke is in the list beside the balls: the freeze takes in drawn bodies, not just the two
  // that met.
  for (RigidBody2D* body : {g.pinkBallRigid.Get(), g.blueBallRigid.Get(), g.listLine[0]->GetComponent<RigidBody2D>()}) {
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(body->simulated());
  }
  Vector3 frozen = g.pinkBallRigid->transform().position();
  Frames(20);
  EXPECT_EQ(g.pinkBallRigid->transform().position(), frozen);
  EXPECT_EQ(outcomes.ended.size(), 1u);
}

TEST_F(OutcomeTest, FirstAndRepeatedWinsRecordOnceAndPayTenCoinsEachTime) {
  WriteLevels({MakeLevel(1, {-0.29f, 0.0f}, {0.29f, 0.0f}, {MakeObstacle("PlatformLong", {0, -1})})});
  Outcomes outcomes;
  std::vector<int> coins;
  auto token = CoinsManager::CoinsUpdated.Subscribe([&](int v) { coins.push_back(v); });
  for (int play = 0; play < 2; ++play) {
    Play(1);
    RunScript(Tap());
    Frames(30);
  }
  CoinsManager::CoinsUpdated.Unsubscribe(token);
  // The second win is still a win, but its second flag is false, as the level was on the solved
  // list by then.
  EXPECT_EQ(outcomes.ended, (std::vector<std::pair<bool, bool>>{{true, true}, {true, false}}));
  // Won twice, the level stands in the list once: "1", not "1;1".
  EXPECT_EQ(Prefs::GetString("LevelsSolved"), "1");
  ASSERT_EQ(coins.size(), 2u);
  // The difference is compared and not the totals, because the amount held before the first win is
  // not fixed here. It also shows that a repeated win pays in full.
  EXPECT_EQ(coins[1] - coins[0], 10);
  EXPECT_EQ(Prefs::GetInt("Coins"), coins[1]);
}

TEST_F(OutcomeTest, EndPictureIs146By260RgbaAndNamedByTheOutcome) {
  // Level 3 is won, as its balls meet on the platform; level 4 has nothing under its balls, so it
  // is lost.
  WriteLevels({MakeLevel(3, {-0.29f, 0.0f}, {0.29f, 0.0f}, {MakeObstacle("PlatformLong", {0, -1})}),
               MakeLevel(4, {-2, 3}, {2, 3})});
  for (int level : {3, 4}) {
    Play(level);
    RunScript(Tap());
    Frames(120);
    // A win's picture carries the level number, while a loss goes to one fixed name.
    const char* name = level == 3 ? "3.png" : "failedLevel.png";
    auto bytes = Application::ReadDataFile(name);
    ASSERT_TRUE(bytes) << name;
    Texture2D picture(1, 1);
    ASSERT_TRUE(picture.LoadImage({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()}));
    EXPECT_EQ(picture.width(), 146);
    EXPECT_EQ(picture.height(), 260);
    // In a PNG the colour type is at offset 25: 8 bytes of signature, 4 of length, 4 of chunk
    // type, 4 each of width and height, and 1 of bit depth come before it.
    EXPECT_EQ(bytes->substr(25, 1), std::string(1, '\x06')) << "8-bit RGBA (PNG colour type 6)";
  }
}

TEST_F(OutcomeTest, LossEndsOnceAndLeavesThePhysicsRunning) {
  WriteLevels({MakeLevel(1, {-2, 3}, {2, 3})});
  Outcomes outcomes;
  GameManager& g = Play(1);
  RunScript(Tap());
  Frames(90);
  // Both balls start at the same height with nothing below, so both are on their way out; the
  // level must still end just once.
  ASSERT_EQ(outcomes.ended.size(), 1u);
  EXPECT_EQ(outcomes.ended[0], std::make_pair(false, false));
  EXPECT_TRUE(g.gameOver);
  EXPECT_EQ(g.gameState(), GameState::GameOver);
  // One ball is lost and held; the other keeps falling.
  RigidBody2D* moving = g.pinkBallRigid->isKinematic() ? g.blueBallRigid.Get() : g.pinkBallRigid.Get();
  EXPECT_FALSE(moving->isKinematic());
  float y = moving->transform().position().y;
  Frames(5);
  // Lower after five frames: unlike a win, a loss leaves the simulation going.
  EXPECT_LT(moving->transform().position().y, y);
  // The balls meeting after the loss wins nothing.
  g.pinkBallRigid->transform().SetPosition({0, 0, 0});
  g.blueBallRigid->transform().SetPosition({0.5f, 0, 0});
  Frames(5);
  EXPECT_EQ(outcomes.ended.size(), 1u);
  EXPECT_FALSE(g.win);
}

TEST_F(OutcomeTest, OffScreenTestAtTheEdges) {
  struct Case {
    const char* name;
    Vector2 pink;
    bool lost;
  };
  // The screen is 5.625 units wide: 1.5 % of it is 0.084 units.
  const float half = 5.625f / 2;
  // The view reaches from -5 to 5 in height, so the margin below is 1.5 % of 10, or 0.15, and 0.16
  // is past it. At the sides, 0.09 is past the 0.084 and 0.078 is not. Above the top there is no
  // limit: 5.6 is well outside and not lost.
  for (const Case& c : {Case{"above the top", {0, 5.6f}, false}, Case{"1.6 % past the left", {-half - 0.09f, 0}, true},
                        Case{"1.4 % past the right", {half + 0.078f, 0}, false},
                        Case{"1.6 % below the bottom", {0, -5 - 0.16f}, true}}) {
    WriteLevels({MakeLevel(1, c.pink, {2, 3})});
    Outcomes outcomes;
    GameManager& g = Play(1);
    Frames(2);  // held still: only the position counts
    EXPECT_EQ(g.gameOver, c.lost) << c.name;
  }
}

TEST_F(OutcomeTest, DeadlinessNeedsTheLayerAndTheRightTag) {
  struct Case {
    const char* name;
    bool trigger;
    const char* tag;
    bool dead;
    bool kills;
  };
  // The tag works in opposite ways for the two kinds: a deadly solid kills if it is tagged
  // Obstacle, a deadly trigger if it is not. Without the Dead layer the right tag does nothing.
  const Case cases[] = {
      {"deadly solid obstacle", false, "Obstacle", true, true},
      {"deadly solid without the tag", false, "Untagged", true, false},
      {"deadly trigger area", true, "Untagged", true, true},
      {"deadly trigger tagged Obstacle", true, "Obstacle", true, false},
      {"harmless solid obstacle", false, "Obstacle", false, false},
  };
  for (const Case& c : cases) {
    // The platform at -3 catches a ball that passes through a trigger; without it the ball would
    // drop out of view and the level would be lost for another reason.
    WriteLevels({MakeLevel(1, {0, 0}, {2, 3}, {MakeObstacle("PlatformLong", {0, -3})})});
    GameManager& g = Play(1);
    GameObject* thing = GameObject::Create("Thing");
    thing->tag = c.tag;
    thing->layer = c.dead ? LayerMask::NameToLayer("Dead") : 0;
    // Halfway between the ball at 0 and the platform at -3, so the falling ball must touch it.
    thing->transform.SetPosition({0, -1.5f, 0});
    auto* box = thing->AddComponent<BoxCollider2D>();
    box->SetSize({2, 0.5f});
    box->SetTrigger(c.trigger);
    RunScript(Tap());
    Frames(60);
    EXPECT_EQ(g.gameOver, c.kills) << c.name;
  }
}

TEST_F(OutcomeTest, BeltDrivesARestingBodyTowardsItsSpeed) {
  struct Case {
    RotateDirection direction;
    float speed;
    float expectedVx;
  };
  // A belt speed of 100 stands for 2 units a second, so the expected values are the setting
  // divided by 50, negative for Left.
  for (const Case& c : {Case{RotateDirection::Left, 100, -2.0f}, Case{RotateDirection::Right, 100, 2.0f},
                        Case{RotateDirection::Right, 0, 0.0f}}) {
    ObstacleData belt = MakeObstacle("Conveyor", {0, -2}, 0, {2, 1});
    belt.rotateDirection = c.direction;
    belt.rotatingSpeed = c.speed;
    // A wheel, so that static friction does not hold it: the belt rolls it along.
    // The balls wait on shelves, out of the way.
    WriteLevels({MakeLevel(1, {-2, 4}, {2, 4},
                           {belt, MakeObstacle("Wheel", {0, -1.4f}), MakeObstacle("PlatformShort", {-2, 3.5f}),
                            MakeObstacle("PlatformShort", {2, 3.5f})})});
    GameManager& g = Play(1);
    RunScript(Tap());
    Frames(120);
    ASSERT_EQ(g.listObstacleNonKinematic.size(), 1u);
    RigidBody2D* wheel = g.listObstacleNonKinematic[0].Get();
    float vx = wheel->velocity().x;
    if (c.speed == 0) {
      EXPECT_NEAR(vx, 0, 1e-3);
    } else if (c.direction == RotateDirection::Right) {
      // A wheel rolls, so it gains speed as (2 - v) / 1.5 a second: about 1.4 after 1.7 s,
      // and never much past the belt's 2.
      EXPECT_GT(vx, 0.6f * c.expectedVx);
      // With the check above, this puts a Right wheel between 1.2 and 2.2 after two seconds of
      // frames.
      EXPECT_LT(vx, c.expectedVx + 0.2f);
    } else {
      // The same formula for Left pushes harder the faster the body goes left.
      EXPECT_LT(vx, c.expectedVx);
    }
    // Rollers of a Right belt turn clockwise.
    if (c.speed > 0) {
      // The belt is the first record, so it is obstacle 0, and its first child is a roller.
      Transform* roller = g.obstacles[0]->transform.GetChild(0);
      float before = roller->localRotation().ZDegrees();
      Frame();
      float step = roller->localRotation().ZDegrees() - before;
      // The setting is also the rollers' turn in degrees a second: 100 makes 100 / 60, about 1.67
      // degrees, in one frame.
      EXPECT_NEAR(std::fabs(step), c.speed / 60.0f, 0.01f);
      // A negative step is clockwise.
      EXPECT_EQ(step < 0, c.direction == RotateDirection::Right);
    }
  }
}

TEST_F(OutcomeTest, SwitchFiresOnceForABallAndNeverForAStroke) {
  WriteLevels({MakeLevel(1, {-1.5f, 0.6f}, {2.5f, 4},
                         {MakeObstacle("Switch", {-1.5f, -0.5f}), MakeObstacle("PlatformLong", {-1.5f, -0.85f}),
                          MakeObstacle("Wire", {1, 2}), MakeObstacle("Wire", {1, -3}),
                          MakeObstacle("Switch", {1.2f, -0.5f}), MakeObstacle("PlatformLong", {1.2f, -0.85f})})});
  GameManager& g = Play(1);
  // A stroke dropped on the right switch first.
  RunScript(Stroke({{0.6f, 0.2f}, {1.0f, 0.2f}, {1.4f, 0.2f}, {1.8f, 0.2f}}));
  Frames(40);
  auto switches = FindObjectsOfType<WireDestroyer>();
  ASSERT_EQ(switches.size(), 2u);
  // The switches come in the order of their records, the left one under the pink ball first. Were
  // that order to change, the checks below would look at the wrong switch.
  WireDestroyer* touchedByBall = switches[0];
  WireDestroyer* touchedByStroke = switches[1];
  EXPECT_FALSE(touchedByStroke->isScaled);
  // The pink ball landed on the left switch: every wire went at once.
  EXPECT_TRUE(touchedByBall->isScaled);
  EXPECT_TRUE(FindObjectsOfType<WireController>().empty());
  Frames(40);
  // The switch under the stroke is the one that remains, still unfired.
  EXPECT_EQ(FindObjectsOfType<WireDestroyer>().size(), 1u) << "the fired switch flattened and went";
  (void)g;
}

TEST_F(OutcomeTest, HintIsSoldOnlyWithHeartsAndForAKnownLevel) {
  LevelData level = MakeLevel(1, {-2, 3}, {2, 3});
  level.hintData.position = {0.5f, -1};
  level.hintData.scale = {2, 1};
  WriteLevels({level});
  struct Case {
    int hearts;
    int levelNumber;
    bool shown;
    int heartsAfter;
  };
  // No hearts: refused. Three hearts and level 1: shown, and one is spent. Three hearts and level
  // 9, which has no record: refused, and all three are kept.
  for (const Case& c : {Case{0, 1, false, 0}, Case{3, 1, true, 2}, Case{3, 9, false, 3}}) {
    GameManager& g = Play(1);
    // The hint is chosen by this number and not by the level on the field, so level 9 can be asked
    // for while level 1 is being played.
    GameManager::levelLoaded = c.levelNumber;
    auto* hearts = Corbel::CoinManager::Instance.Get();
    ASSERT_NE(hearts, nullptr);
    // Adds the difference, which may be negative, so the balance is exactly the case's hearts
    // whatever the last round left.
    hearts->AddCoins(c.hearts - hearts->Coins());
    EXPECT_EQ(g.ShowHint(), c.shown);
    EXPECT_EQ(hearts->Coins(), c.heartsAfter);
    if (c.shown) {
      ASSERT_TRUE(g.hintTemp);
      EXPECT_EQ(g.hintTemp->transform.position(), Vector3(0.5f, -1, 0));
      EXPECT_EQ(g.hintTemp->transform.localScale(), Vector3(2, 1, 0));
      EXPECT_NE(g.hintTemp->GetComponent<SpriteRenderer>()->sprite, nullptr) << "Hints/hint1";
      RunScript(Tap());  // the first press on the field removes it
      EXPECT_FALSE(g.hintTemp);
    }
  }
}

TEST_F(OutcomeTest, DamagedSolvedListDoesNotBreakTheWin) {
  // The middle piece is not a number. Reading the list must get past it without losing the win,
  // and writing it back must not drop it.
  Prefs::SetString("LevelsSolved", "2;x7;5");
  WriteLevels({MakeLevel(1, {-0.29f, 0.0f}, {0.29f, 0.0f}, {MakeObstacle("PlatformLong", {0, -1})})});
  Outcomes outcomes;
  LogCapture log;
  Play(1);
  RunScript(Tap());
  Frames(30);
  ASSERT_EQ(outcomes.ended.size(), 1u);
  EXPECT_EQ(outcomes.ended[0], std::make_pair(true, true));
  EXPECT_EQ(Prefs::GetString("LevelsSolved"), "2;x7;5;1") << "the damaged piece is kept, the level recorded";
}

}  // namespace
