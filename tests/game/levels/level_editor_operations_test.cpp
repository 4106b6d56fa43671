// LevelManager's editor operations on the editor scene: what a capture takes from the
// scene, the levels file they write, and what loading places.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/render/textures.h"
#include "game/content/content.h"
#include "game/gameplay/ball_controller.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/moving_parts.h"
#include "game/levels/level_data.h"
#include "game/levels/levels_resource.h"
#include "tests/support/editor_fixture.h"

using namespace engine;
using namespace nimbrel;

namespace {

// Builds small scenes in the opened editor, runs one of LevelManager's operations on them, and
// compares the outcome with expected records, file text or scene objects. Make adds single pieces,
// while Layout starts over with two balls and a hint. Captured turns the text of a capture back
// into LevelData, so the tests compare values and not JSON spelling. A test that looks at
// thumbnails runs some frames after saving, because the pictures are not taken within the save
// call itself.
class EditorOperationsTest : public nimbrel::testing::EditorTest {
 protected:
  EditorOperationsTest() { Open(); }

  // Balls and the hint come from the scene's GameManager, everything else from the obstacle
  // catalogue by exact name. The object is renamed after Instantiate, so the caller decides
  // exactly which spaces and copy suffixes the capture has to strip.
  GameObject* Make(const std::string& templateName, const std::string& name, Vector2 at, float degrees = 0,
                   Vector2 scale = {1, 1}) {
    const Prefab* t = nullptr;
    GameManager* gm = FindObjectOfType<GameManager>();
    if (templateName == "PinkBall") t = &gm->pinkBallTemplate;
    else if (templateName == "BlueBall") t = &gm->blueBallTemplate;
    else if (templateName == "Hint") t = &gm->hintTemplate;
    else
      for (const Prefab& p : content::ObstacleCatalogue())
        if (p.name == templateName) t = &p;
    EXPECT_NE(t, nullptr) << templateName;
    GameObject* o = Instantiate(*t, Vector3(at), Quaternion::AngleZ(degrees), nullptr);
    o->name = name;
    o->transform.SetLocalScale({scale.x, scale.y, 1});
    return o;
  }
  // A record that does not parse fails the test with the parser's message, and a default LevelData
  // is returned so the caller's comparisons can still run.
  LevelData Captured(int level) {
    auto parsed = LevelRecords::Parse(levels().GetLevelData(level));
    EXPECT_TRUE(parsed) << parsed.error();
    return parsed ? *parsed : LevelData{};
  }
  // Clearing first matters: leftover balls or obstacles from an earlier layout would end up in the
  // next capture.
  void Layout(Vector2 pink, Vector2 blue) {
    levels().ClearScene();
    Make("PinkBall", "PinkBall", pink);
    Make("BlueBall", "BlueBall", blue);
    Make("Hint", "Hint", {0, 0});
  }
};

TEST_F(EditorOperationsTest, ACaptureTakesBareTrimmedNamesTheLastBallOfAColourAndTheConveyorsValues) {
  Make("PinkBall", "PinkBall (2)", {1, 2});
  Make("BlueBall", " BlueBall", {3, 4});
  Make("PinkBall", "  PinkBall  (copy)", {-1, -1.5f});  // the last pink one found counts
  Make("Ramp", "Ramp (3)", {0.5f, -2}, 30, {2, 1.5f});
  Make("Block", "  Block  ", {-2, 1});
  GameObject* conveyor = Make("Conveyor", "Conveyor(1)", {0, 3}, -15);
  conveyor->GetComponent<ConveyorController>()->rotateDirection = RotateDirection::Left;
  conveyor->GetComponent<ConveyorController>()->rotateSpeed = 120;
  Make("GateRight", "GateRight", {2, 0});  // its flap is tagged too, and is part of it
  Make("Hint", "Hint", {0.25f, 0.5f}, 45, {1.5f, 0.5f});

  // Several names above contain spaces, so a space in this text would mean either an untrimmed
  // name or padded JSON.
  const std::string text = levels().GetLevelData(7);
  EXPECT_EQ(text.find(' '), std::string::npos) << text;
  EXPECT_EQ(text.find('\n'), std::string::npos) << text;
  const LevelData l = Captured(7);
  EXPECT_EQ(l.levelNumber, 7);
  EXPECT_EQ(l.pinkBallPosition, (Vector2{-1, -1.5f}));
  EXPECT_EQ(l.blueBallPosition, (Vector2{3, 4}));
  struct Case {
    std::string id;
    Vector2 position;
    float degrees;
    Vector2 scale;
    RotateDirection direction;
    float speed;
  };
  // Rows stand in the order the pieces were made, because the comparison goes by index. Pieces
  // without a ConveyorController are expected to carry Right and 0.
  const Case cases[] = {
      {"Ramp", {0.5f, -2}, 30, {2, 1.5f}, RotateDirection::Right, 0},
      {"Block", {-2, 1}, 0, {1, 1}, RotateDirection::Right, 0},
      {"Conveyor", {0, 3}, -15, {1, 1}, RotateDirection::Left, 120},
      {"GateRight", {2, 0}, 0, {1, 1}, RotateDirection::Right, 0},
  };
  ASSERT_EQ(l.listObstacleData.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const ObstacleData& o = l.listObstacleData[i];
    SCOPED_TRACE(c.id);
    EXPECT_EQ(o.id, c.id);
    EXPECT_EQ(o.position, c.position);
    // The angle passes through a quaternion and gets a tolerance. Positions and scales are
    // compared exactly, which works because values such as 0.5 and -1.5 have exact binary forms.
    EXPECT_NEAR(o.rotation.ZDegrees(), c.degrees, 1e-3);
    EXPECT_EQ(o.scale, c.scale);
    EXPECT_EQ(o.rotateDirection, c.direction);
    EXPECT_EQ(o.rotatingSpeed, c.speed);
  }
  EXPECT_EQ(l.hintData.position, (Vector2{0.25f, 0.5f}));
  EXPECT_NEAR(l.hintData.rotation.ZDegrees(), 45, 1e-3);
  EXPECT_EQ(l.hintData.scale, (Vector2{1.5f, 0.5f}));
}

TEST_F(EditorOperationsTest, ThreeAppendsAreThreeLevelsAndOverwritingKeepsTheirNumbers) {
  EXPECT_EQ(levels().GetTotalLevelNumber(), 0);  // no file yet
  for (int n = 1; n <= 3; ++n) {
    // The height equals the level number, so a position tells which record it came from: level 3
    // has its pink ball at (-1, 3).
    Layout({-1, float(n)}, {1, float(n)});
    ASSERT_TRUE(levels().SaveLevel(n));
    if (n == 1) {
      EXPECT_EQ(ReadText(LevelsFile()).front(), '{');  // no separator before the first
    }
  }
  Frames(2);  // the thumbnails
  EXPECT_EQ(levels().GetTotalLevelNumber(), 3);

  Layout({-2, -2}, {2, -2});
  Make("Ramp", "Ramp", {0, -3});
  ASSERT_TRUE(levels().OverwriteLevel(2));
  Frames(2);
  // Overwriting must replace the record where it stands: level n stays at index n - 1, and the
  // neighbours keep their heights 1 and 3.
  const std::vector<LevelData> read = LevelRecords::ReadAll(ReadText(LevelsFile()));
  ASSERT_EQ(read.size(), 3u);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(read[n - 1].levelNumber, n);
  EXPECT_EQ(read[0].pinkBallPosition, (Vector2{-1, 1}));
  EXPECT_EQ(read[1].pinkBallPosition, (Vector2{-2, -2}));
  ASSERT_EQ(read[1].listObstacleData.size(), 1u);
  EXPECT_EQ(read[1].listObstacleData[0].id, "Ramp");
  EXPECT_EQ(read[2].pinkBallPosition, (Vector2{-1, 3}));

  // A number no record carries writes the file back as it was.
  const std::string before = ReadText(LevelsFile());
  // The result reports the write, not a match, so true does not mean that level 9 exists.
  EXPECT_TRUE(levels().OverwriteLevel(9));
  EXPECT_EQ(ReadText(LevelsFile()), before);

  // Each save took the level's thumbnail: 230 × 130, 8-bit RGBA.
  for (int n = 1; n <= 3; ++n) {
    const std::string png = ReadText(project / LevelManager::ScreenshotPath(n));
    // The checks below read fixed offsets of the PNG header, the last being byte 25.
    ASSERT_GT(png.size(), 26u) << n;
    // PNG stores integers with the highest byte first. Each char goes through uint8_t because char
    // may be signed: 230 is the bytes 00 00 00 E6, and a signed E6 would widen to FFFFFFE6.
    auto be = [&](size_t at) {
      return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
             (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be(16), uint32_t(LevelManager::ssWidth));
    EXPECT_EQ(be(20), uint32_t(LevelManager::ssHeight));
    EXPECT_EQ(png[24], 8);
    // Colour type 6 is truecolour with alpha.
    EXPECT_EQ(png[25], 6);
  }
}

TEST_F(EditorOperationsTest, SavingNeedsANumberAndBothBalls) {
  levels().ClearScene();
  Make("PinkBall", "PinkBall", {0, 0});
  EXPECT_FALSE(levels().SaveLevel(1));  // one ball
  Make("BlueBall", "BlueBall", {1, 0});
  Make("Hint", "Hint", {0, 0});
  // Both balls are present by now, so only the number can be the reason for refusing. Zero is
  // accepted below, which puts the limit between -1 and 0.
  EXPECT_FALSE(levels().SaveLevel(-1));
  // This has to come before the successful save, to show that the refused ones created no file.
  EXPECT_FALSE(std::filesystem::exists(LevelsFile()));
  EXPECT_TRUE(levels().SaveLevel(0));
}

TEST_F(EditorOperationsTest, LoadingTrimsNamesSkipsUnknownIdsAndPlacesAtTheTop) {
  LevelData l;
  l.levelNumber = 4;
  l.pinkBallPosition = {-1, 2};
  l.blueBallPosition = {1, -2};
  l.hintData.position = {0.5f, 0.5f};
  l.hintData.scale = {2, 0.5f};
  ObstacleData ramp;
  ramp.id = " Ramp ";
  ramp.position = {0, -3};
  ramp.rotation = Quaternion::AngleZ(30);
  ramp.scale = {1.5f, 1};
  ObstacleData unknown = ramp;
  unknown.id = "NoSuchThing";
  ObstacleData conveyor;
  conveyor.id = "Conveyor";
  conveyor.position = {0, 3};
  conveyor.rotateDirection = RotateDirection::Left;
  conveyor.rotatingSpeed = 90;
  // The unknown id stands between two known ones, so a load that stopped there would lose the
  // conveyor. Three records must give two obstacles.
  l.listObstacleData = {ramp, unknown, conveyor};
  // Written directly, since a capture would trim the spaces around the ramp's id.
  auto written = LevelsResource::Write(LevelsFile(), {l});
  ASSERT_TRUE(written) << written.error();
  Make("Block", "Block", {2, 2});  // cleared by the load

  ASSERT_TRUE(levels().LoadLevel(4));
  std::vector<GameObject*> obstacles = FindGameObjectsWithTag("Obstacle");
  // Parts inside a piece can carry the tag too, so only objects without a parent count. A piece
  // placed under some parent would drop out here and fail the size check.
  std::erase_if(obstacles, [](GameObject* o) { return o->parent() != nullptr; });
  ASSERT_EQ(obstacles.size(), 2u);
  EXPECT_EQ(obstacles[0]->name, "Ramp");
  EXPECT_EQ(Vector2(obstacles[0]->transform.position()), (Vector2{0, -3}));
  EXPECT_NEAR(obstacles[0]->transform.rotation().ZDegrees(), 30, 1e-3);
  EXPECT_EQ(obstacles[0]->transform.localScale().x, 1.5f);
  EXPECT_EQ(obstacles[1]->GetComponent<ConveyorController>()->rotateDirection, RotateDirection::Left);
  EXPECT_EQ(obstacles[1]->GetComponent<ConveyorController>()->rotateSpeed, 90);
  const auto balls = FindObjectsOfType<BallController>();
  ASSERT_EQ(balls.size(), 2u);
  for (BallController* b : balls) EXPECT_EQ(b->gameObject()->parent(), nullptr);
  GameObject* hint = FindWithTag("Hint");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(Vector2(hint->transform.position()), (Vector2{0.5f, 0.5f}));
  EXPECT_EQ(hint->transform.localScale().x, 2);
  // The capture gives the record back, ids as the catalogue names them.
  LevelData back = Captured(4);
  l.listObstacleData = {ramp, conveyor};
  l.listObstacleData[0].id = "Ramp";
  EXPECT_EQ(back.listObstacleData.size(), 2u);
  EXPECT_EQ(back.listObstacleData[0].id, "Ramp");
  EXPECT_EQ(back.pinkBallPosition, l.pinkBallPosition);

  // A number no record carries leaves the scene cleared.
  EXPECT_FALSE(levels().LoadLevel(5));
  EXPECT_TRUE(FindGameObjectsWithTag("Obstacle").empty());
  EXPECT_TRUE(FindObjectsOfType<BallController>().empty());
  EXPECT_EQ(FindWithTag("Hint"), nullptr);
}

TEST_F(EditorOperationsTest, AWriteThatFailsLeavesTheOldFileWholeAndSaysSo) {
  Layout({-1, 1}, {1, 1});
  ASSERT_TRUE(levels().SaveLevel(1));
  Frames(2);
  const std::string before = ReadText(LevelsFile());
  const std::filesystem::path json = LevelsFile().parent_path();
  struct Case {
    const char* name;
    std::function<bool()> block;  // false: cannot be set up here
    std::function<void()> unblock;
  };
  // The folder holds a child so that it cannot be removed as an empty one would be. Mode 0555 lets
  // files be read but none be created, and has to be undone for later writes to work.
  const Case cases[] = {
      {"a folder in the temporary file's way",
       [&] { return std::filesystem::create_directories(json / "LevelsData.json.tmp/child"); },
       [&] { std::filesystem::remove_all(json / "LevelsData.json.tmp"); }},
      // The superuser writes into read-only folders anyway.
      {"a read-only folder", [&] { return geteuid() != 0 && chmod(json.c_str(), 0555) == 0; },
       [&] { chmod(json.c_str(), 0755); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.block()) continue;
    // A fresh capture for each case, so an earlier case's message cannot satisfy the check below.
    LogCapture log;
    EXPECT_FALSE(levels().SaveLevel(2));
    EXPECT_FALSE(levels().OverwriteLevel(1));
    EXPECT_FALSE(levels().OverrideJsonFile({"{}"}));
    EXPECT_FALSE(levels().AddDataForJson("{}"));
    // Expectations do not end the test, so this is reached even when one of the calls above
    // wrongly succeeds.
    c.unblock();
    EXPECT_EQ(ReadText(LevelsFile()), before);
    EXPECT_TRUE(log.Contains("the old one is kept", LogLevel::Error));
    // One record left means that neither level 2 nor the bare record was added.
    EXPECT_EQ(LevelRecords::ReadAll(ReadText(LevelsFile())).size(), 1u);
  }
}

}  // namespace
