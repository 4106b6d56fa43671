/*
 * Checks the text form of the levels: JSON records parted by ';', read into LevelData and written
 * back. One record goes through Parse, which gives the level or the reason for refusing it; a
 * whole text goes through ReadAll or Find, which skip a piece they can't read and go on to the
 * next. ToJson and ToText go the other way, and the round-trip tests chain both directions and
 * compare fields, bits or the text itself. Several tests build their text from one small valid
 * record and change just the part under test.
 */
#include "game/levels/level_data.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/engine_fixture.h"

using namespace nimbrel;
using engine::LogCapture;
using engine::LogLevel;
using nimbrel::testing::EngineTest;

namespace {

class LevelDataTest : public EngineTest {};

// A complete record with no obstacles in which just the number varies. Tests rely on its exact
// text: its length gives the offset of the piece behind it, and the first "x":1 in it is the pink
// ball's.
std::string Record(int number) {
  return "{\"levelNumber\":" + std::to_string(number) +
         ",\"pinkBallPosition\":{\"x\":1,\"y\":2},\"blueBallPosition\":{\"x\":-1,\"y\":2},"
         "\"hintData\":{\"position\":{\"x\":0,\"y\":0},\"rotation\":{\"x\":0,\"y\":0,\"z\":0,\"w\":1},"
         "\"scale\":{\"x\":1,\"y\":1}},\"listObstacleData\":[]}";
}

// Keeps the order of the levels, so comparing the result checks the order as well as which records
// loaded.
std::vector<int> Numbers(const std::vector<LevelData>& levels) {
  std::vector<int> out;
  for (auto& l : levels) out.push_back(l.levelNumber);
  return out;
}

// Compares the bit patterns because == takes 0.0 and -0.0 for equal.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

}  // namespace

// Every field carries a value of its own, so a field read from a neighbour's key shows.
TEST_F(LevelDataTest, EveryFieldIsReadFromItsOwnKey) {
  // The rotations are built to have length one while their four parts differ, because the reader
  // refuses or rescales others. The hint's is (1, 2, 4, 10) / 11: 1 + 4 + 16 + 100 = 121, which is
  // 11 squared.
  const std::string text = R"({
    "levelNumber": 7,
    "pinkBallPosition": {"x": 1.5, "y": 2.5},
    "blueBallPosition": {"x": 3.5, "y": 4.5},
    "hintData": {"position": {"x": 5.5, "y": 6.5},
                 "rotation": {"x": 0.090909094, "y": 0.18181819, "z": 0.36363637, "w": 0.90909094},
                 "scale": {"x": 7.5, "y": 8.5}},
    "listObstacleData": [
      {"id": "Conveyor", "position": {"x": 9.5, "y": 10.5},
       "rotation": {"x": 0.22222222, "y": 0.44444445, "z": 0.55555558, "w": 0.66666669},
       "scale": {"x": 11.5, "y": 12.5}, "rotateDirection": 1, "rotatingSpeed": 120},
      {"id": "Wall", "position": {"x": 13.5, "y": 14.5},
       "rotation": {"x": 0.035294119, "y": 0.047058824, "z": 0.14117648, "w": 0.98823529},
       "scale": {"x": 15.5, "y": 16.5}, "rotateDirection": 0, "rotatingSpeed": 17.5}
    ]
  })";
  auto level = LevelRecords::Parse(text);
  ASSERT_TRUE(level) << level.error();
  EXPECT_EQ(level->levelNumber, 7);
  EXPECT_EQ(level->pinkBallPosition, (engine::Vector2{1.5f, 2.5f}));
  EXPECT_EQ(level->blueBallPosition, (engine::Vector2{3.5f, 4.5f}));
  EXPECT_EQ(level->hintData.position, (engine::Vector2{5.5f, 6.5f}));
  EXPECT_EQ(level->hintData.rotation, (engine::Quaternion{0.090909094f, 0.18181819f, 0.36363637f, 0.90909094f}));
  EXPECT_EQ(level->hintData.scale, (engine::Vector2{7.5f, 8.5f}));
  ASSERT_EQ(level->listObstacleData.size(), 2u);
  const ObstacleData& a = level->listObstacleData[0];
  EXPECT_EQ(a.id, "Conveyor");
  EXPECT_EQ(a.position, (engine::Vector2{9.5f, 10.5f}));
  EXPECT_EQ(a.rotation, (engine::Quaternion{0.22222222f, 0.44444445f, 0.55555558f, 0.66666669f}));
  EXPECT_EQ(a.scale, (engine::Vector2{11.5f, 12.5f}));
  // 1 in the text is Left and 0, in the second obstacle, is Right.
  EXPECT_EQ(a.rotateDirection, RotateDirection::Left);
  EXPECT_EQ(a.rotatingSpeed, 120.0f);
  const ObstacleData& b = level->listObstacleData[1];
  EXPECT_EQ(b.id, "Wall");
  EXPECT_EQ(b.position, (engine::Vector2{13.5f, 14.5f}));
  EXPECT_EQ(b.rotation, (engine::Quaternion{0.035294119f, 0.047058824f, 0.14117648f, 0.98823529f}));
  EXPECT_EQ(b.scale, (engine::Vector2{15.5f, 16.5f}));
  EXPECT_EQ(b.rotateDirection, RotateDirection::Right);
  EXPECT_EQ(b.rotatingSpeed, 17.5f);
}

TEST_F(LevelDataTest, RecordWithoutObstaclesHasAnEmptyList) {
  auto level = LevelRecords::Parse(Record(4));
  ASSERT_TRUE(level);
  EXPECT_TRUE(level->listObstacleData.empty());
  // A missing key keeps the field's default.
  auto bare = LevelRecords::Parse(R"({"levelNumber":5})");
  ASSERT_TRUE(bare);
  LevelData expected;
  expected.levelNumber = 5;
  EXPECT_EQ(*bare, expected);
}

TEST_F(LevelDataTest, FindingLevelTwoParsesOnlyTheFirstTwoRecords) {
  // The newline after ';' belongs to the piece behind it and is read as white space.
  const std::string text = Record(1) + ";\n" + Record(2) + ";\n" + Record(3);
  EXPECT_EQ(Numbers(LevelRecords::ReadAll(text)), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(LevelRecords::Split(text).size(), 3u);

  struct Case {
    int wanted;
    bool found;
    std::vector<size_t> parsed;  // indices of the pieces parsed, in order
  };
  // Find stops at the record it wants: level 2 takes pieces 0 and 1. A number that isn't there
  // costs all three, whether it lies below the first number or above the last, so nothing is
  // concluded from the order of the numbers.
  const Case cases[] = {
      {1, true, {0}},
      {2, true, {0, 1}},
      {3, true, {0, 1, 2}},
      {0, false, {0, 1, 2}},
      {4, false, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    std::vector<size_t> parsed;
    auto level = LevelRecords::Find(text, c.wanted, [&](const LevelPiece& p) { parsed.push_back(p.index); });
    EXPECT_EQ(level.has_value(), c.found) << "level " << c.wanted;
    if (level) {
      EXPECT_EQ(level->levelNumber, c.wanted);
    }
    EXPECT_EQ(parsed, c.parsed) << "level " << c.wanted;
  }
}

TEST_F(LevelDataTest, FindTakesTheFirstRecordOfANumber) {
  std::string second = Record(2);
  // Replaces the five characters "x":1 at their first place, the pink ball's, so the two records
  // of level 2 can be told apart by that value.
  second.replace(second.find("\"x\":1"), 5, "\"x\":9");
  const std::string text = Record(2) + ";" + second;
  auto level = LevelRecords::Find(text, 2);
  ASSERT_TRUE(level);
  EXPECT_EQ(level->pinkBallPosition.x, 1.0f);
}

// A damaged or empty piece is skipped with one error line naming its record number and
// offset; every other record still loads.
TEST_F(LevelDataTest, DamagedPieceIsSkippedWithItsPositionAndTheOthersLoad) {
  struct Case {
    const char* what;
    std::string bad;       // the piece put between levels 1 and 3
    const char* reason;    // part of the error line
  };
  // Field paths in the reasons count obstacles from zero, while record numbers count from one: the
  // bad direction sits in the second obstacle and is named listObstacleData[1]. 4294967296 is 2 to
  // the 32nd, one more than 32 bits hold, and 1e40 is beyond the largest float, about 3.4e38.
  const Case cases[] = {
      {"empty", "\n  ", "empty"},
      {"cut short", R"({"levelNumber":2,"pinkBallPosition":{"x":1)", "not valid JSON"},
      {"garbage", "levelNumber=2", "not valid JSON"},
      {"not an object", "[2]", "not a JSON object"},
      {"number as text", R"({"levelNumber":"2"})", "\"levelNumber\" is not an integer"},
      {"fractional number", R"({"levelNumber":2.5})", "\"levelNumber\" is not an integer"},
      {"number too large", R"({"levelNumber":4294967296})", "\"levelNumber\" is out of range"},
      {"vector as number", R"({"levelNumber":2,"pinkBallPosition":3})", "\"pinkBallPosition\" is not an object"},
      {"float too large", R"({"levelNumber":2,"blueBallPosition":{"x":1e40,"y":0}})",
       "number overflow parsing '1e40'"},
      {"float as text", R"({"levelNumber":2,"blueBallPosition":{"x":"1","y":0}})",
       "\"blueBallPosition.x\" is not a number"},
      {"obstacles not a list", R"({"levelNumber":2,"listObstacleData":{}})", "\"listObstacleData\" is not an array"},
      {"bad direction", R"({"levelNumber":2,"listObstacleData":[{"id":"C"},{"id":"C","rotateDirection":2}]})",
       "\"listObstacleData[1].rotateDirection\" is neither"},
      {"id as number", R"({"levelNumber":2,"listObstacleData":[{"id":5}]})", "\"listObstacleData[0].id\" is not a string"},
      {"bad hint rotation", R"({"levelNumber":2,"hintData":{"rotation":{"w":true}}})",
       "\"hintData.rotation.w\" is not a number"},
  };
  for (const Case& c : cases) {
    const std::string text = Record(1) + ";\n" + c.bad + ";\n" + Record(3);
    // The piece starts right behind the ';' that ends record 1, so its own leading newline is part
    // of it and the offset is the record's length plus one.
    const size_t offset = Record(1).size() + 1;
    LogCapture log;
    EXPECT_EQ(Numbers(LevelRecords::ReadAll(text)), (std::vector<int>{1, 3})) << c.what;
    ASSERT_EQ(log.Count(LogLevel::Error), 1) << c.what;
    // This refers into the capture, so it is read before Find below can log again.
    const std::string& line = log.lines().back().text;
    EXPECT_NE(line.find("record 2 (at offset " + std::to_string(offset) + ")"), std::string::npos)
        << c.what << ": " << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << c.what << ": " << line;

    // Looking up a level behind the damaged piece still finds it.
    auto three = LevelRecords::Find(text, 3);
    ASSERT_TRUE(three) << c.what;
    EXPECT_EQ(three->levelNumber, 3);
  }
}

TEST_F(LevelDataTest, SeparatorAtTheEndGivesAnEmptyPieceThatIsSkipped) {
  // The last ';' has nothing behind it, which makes a third piece of no length starting at
  // text.size().
  const std::string text = Record(1) + ";\n" + Record(2) + ";";
  LogCapture log;
  EXPECT_EQ(LevelRecords::Split(text).size(), 3u);
  EXPECT_EQ(Numbers(LevelRecords::ReadAll(text)), (std::vector<int>{1, 2}));
  EXPECT_TRUE(log.Contains("record 3 (at offset " + std::to_string(text.size()) + ") skipped: empty",
                           LogLevel::Error));
  // A text with nothing in it holds no levels and is no error.
  LogCapture quiet;
  EXPECT_TRUE(LevelRecords::ReadAll(" \n").empty());
  EXPECT_FALSE(LevelRecords::Find("", 1));
  EXPECT_EQ(quiet.Count(LogLevel::Error), 0);
}

TEST_F(LevelDataTest, WrittenLineHasTheFieldsInOrderWithoutSpaces) {
  LevelData level;
  level.levelNumber = 3;
  level.pinkBallPosition = {0.1f, -2.5f};
  level.blueBallPosition = {1, 2};
  level.hintData = {{0.5f, 0.25f}, {0, 0, 0.7071068f, 0.7071068f}, {1, 1}};
  level.listObstacleData.push_back({"Conveyor", {-1.2f, 3}, {0, 0, 0, 1}, {2, 0.5f}, RotateDirection::Left, 120});
  // The exact text is pinned: floats come out short (0.1, not the longer exact value of 0.1f) and
  // a whole one keeps its .0, so 1 becomes 1.0, while levelNumber and rotateDirection stay
  // integers.
  EXPECT_EQ(*LevelRecords::ToJson(level),
            R"({"levelNumber":3,"pinkBallPosition":{"x":0.1,"y":-2.5},"blueBallPosition":{"x":1.0,"y":2.0},)"
            R"("hintData":{"position":{"x":0.5,"y":0.25},"rotation":{"x":0.0,"y":0.0,"z":0.7071068,"w":0.7071068},)"
            R"("scale":{"x":1.0,"y":1.0}},"listObstacleData":[{"id":"Conveyor","position":{"x":-1.2,"y":3.0},)"
            R"("rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},"scale":{"x":2.0,"y":0.5},"rotateDirection":1,)"
            R"("rotatingSpeed":120.0}]})");
}

TEST_F(LevelDataTest, WriteThenReadKeepsEveryFieldBitForBit) {
  // Values that are easily lost in text: 1/3 has no finite decimal form, -0.0 differs from 0.0 by
  // its sign bit alone and 1e-40 lies below the normal float range. 1000 and 0.001 are also edges
  // of the ranges the reader accepts.
  const float awkward[] = {0.1f, 1.0f / 3.0f, -0.0f, 1e-7f, 999.999f, 1e-40f /* subnormal */,
                           1000.0f, -7.0f, 0.001f, 0.30000001f};
  LevelData level;
  level.levelNumber = 12;
  level.pinkBallPosition = {awkward[0], awkward[1]};
  level.blueBallPosition = {awkward[2], awkward[3]};
  // Four parts of one half square to 0.25 each and sum to 1, so this rotation is read back
  // unscaled whatever the signs.
  level.hintData = {{awkward[4], awkward[5]}, {0.5f, -0.5f, 0.5f, 0.5f}, {awkward[1], awkward[0]}};
  level.listObstacleData.push_back({"Wall (thin)", {awkward[5], awkward[4]}, {0, 0, 0.38268343f, 0.9238795f},
                                    {awkward[9], awkward[8]}, RotateDirection::Right, awkward[1]});
  level.listObstacleData.push_back({"Conveyor", {-3, 4}, {}, {-awkward[6], 1}, RotateDirection::Left, -awkward[6]});
  level.listObstacleData.push_back(level.listObstacleData[0]);  // the same template twice

  const std::string line = *LevelRecords::ToJson(level);
  // The id holds a space of its own, so it is cut out, 11 characters at a time and once for each
  // obstacle that bears it, before looking for spaces the writer added.
  std::string outsideIds = line;
  while (outsideIds.find("Wall (thin)") != std::string::npos)
    outsideIds.erase(outsideIds.find("Wall (thin)"), 11);
  EXPECT_EQ(outsideIds.find_first_of(" \n;"), std::string::npos) << "one line, no spaces";
  auto back = LevelRecords::Parse(line);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, level);
  // The comparison above would pass with the sign of zero lost.
  EXPECT_TRUE(SameBits(back->blueBallPosition.x, -0.0f));
  EXPECT_EQ(*LevelRecords::ToJson(*back), line) << "writing is stable";

  // The levels text (records joined by ";\n") reads back record for record.
  LevelData other = level;
  other.levelNumber = 13;
  other.listObstacleData.clear();
  const std::string text = *LevelRecords::ToText({level, other});
  // The separator stands between records and not after the last, where it would make an empty
  // piece that is logged as an error.
  EXPECT_EQ(text, line + ";\n" + *LevelRecords::ToJson(other));
  auto all = LevelRecords::ReadAll(text);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], level);
  EXPECT_EQ(all[1], other);
}

// Spread over the whole range a field allows: whatever the bits, the written text reads
// back to them.
TEST_F(LevelDataTest, AnyFloatInRangeRoundTrips) {
  std::mt19937 rng(1234);
  // Takes 32 random bits as a float and draws again until the value fits. That spreads the values
  // over many exponents, tiny ones included. NaN and infinity fail the comparison, so they are
  // drawn again too.
  auto next = [&](float limit) {
    for (;;)
      if (float f = std::bit_cast<float>(static_cast<uint32_t>(rng())); std::fabs(f) <= limit) return f;
  };
  // A unit rotation made in double is unit to float precision, so it is kept as written.
  auto rotation = [&] {
    // The squares are taken in double: a float as small as 1e-40 squares to 1e-80, which double
    // holds and float would turn to zero.
    const double x = next(1), y = next(1), z = next(1), w = next(1);
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    return engine::Quaternion{static_cast<float>(x / n), static_cast<float>(y / n), static_cast<float>(z / n),
                              static_cast<float>(w / n)};
  };
  LevelData level;
  // The scale stays at 1 because next could give a magnitude below 0.001, which the reader
  // refuses. The other seven floats of 3000 obstacles make 21000 values.
  for (int i = 0; i < 3000; ++i)
    level.listObstacleData.push_back(
        {"x", {next(1000), next(1000)}, rotation(), {1, 1}, RotateDirection::Right, next(1000)});
  auto back = LevelRecords::Parse(*LevelRecords::ToJson(level));
  ASSERT_TRUE(back) << back.error();
  ASSERT_EQ(back->listObstacleData.size(), level.listObstacleData.size());
  for (size_t i = 0; i < level.listObstacleData.size(); ++i) {
    const ObstacleData& a = level.listObstacleData[i];
    const ObstacleData& b = back->listObstacleData[i];
    const float wrote[] = {a.position.x, a.position.y, a.rotation.x, a.rotation.y, a.rotation.z, a.rotation.w, a.rotatingSpeed};
    const float read[] = {b.position.x, b.position.y, b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w, b.rotatingSpeed};
    for (int k = 0; k < 7; ++k) ASSERT_TRUE(SameBits(wrote[k], read[k])) << wrote[k] << " read as " << read[k];
  }
}

// Finite values far out of scale abort the physics engine, so the reader refuses the whole
// record with the field and the range; values at the very edge still read.
TEST_F(LevelDataTest, ValuesOutsideTheirRangesRefuseTheRecord) {
  struct Case {
    const char* what;
    std::string obstacle;  // the obstacle object, or empty
    // A text that isn't empty must end in a comma, because listObstacleData is put right behind
    // it.
    std::string level;     // more members of the level object
    const char* reason;    // empty: the record reads
  };
  // The limits are inclusive: 1000 either way for positions and speed, and for scales a magnitude
  // from 0.001 to 1000 with either sign. A scale of 0 is thus refused while -0.001 reads. 3e38
  // fits a float but its square doesn't, and such a rotation must be refused too. The hint's
  // rotation of 0.7 and 0.7 has length 0.98995, about one hundredth short, which is already too
  // far off.
  const Case cases[] = {
      {"everything at its limits",
       R"({"id":"Wheel","position":{"x":1000,"y":-1000},"scale":{"x":1000,"y":-0.001},"rotatingSpeed":-1000})",
       R"("pinkBallPosition":{"x":-1000,"y":1000},"hintData":{"scale":{"x":0.001,"y":-1000}},)", ""},
      {"obstacle scale 1e30", R"({"id":"Block","scale":{"x":1e30,"y":1}})", "",
       "\"listObstacleData[0].scale.x\" is out of range: 1e+30 (its magnitude must lie between 0.001 and 1000)"},
      {"wheel scale 1e20", R"({"id":"Wheel","scale":{"x":1,"y":1e20}})", "", "\"listObstacleData[0].scale.y\" is out of range"},
      {"scale just over", R"({"id":"Block","scale":{"x":1000.001,"y":1}})", "", "\"listObstacleData[0].scale.x\" is out of range"},
      {"scale zero", R"({"id":"Block","scale":{"x":0,"y":1}})", "", "\"listObstacleData[0].scale.x\" is out of range: 0"},
      {"scale just under", R"({"id":"Block","scale":{"x":1,"y":-0.00099}})", "", "\"listObstacleData[0].scale.y\" is out of range"},
      {"position far out", R"({"id":"Block","position":{"x":0,"y":-3e6}})", "",
       "\"listObstacleData[0].position.y\" is out of range: -3000000 (at most 1000 either way)"},
      {"ball far out", "", R"("blueBallPosition":{"x":1000.5,"y":0},)", "\"blueBallPosition.x\" is out of range"},
      {"hint far out", "", R"("hintData":{"position":{"x":0,"y":1e9}},)", "\"hintData.position.y\" is out of range"},
      {"hint scale zero", "", R"("hintData":{"scale":{"x":1,"y":0}},)", "\"hintData.scale.y\" is out of range"},
      {"conveyor too fast", R"({"id":"Conveyor","rotatingSpeed":1e12})", "",
       "\"listObstacleData[0].rotatingSpeed\" is out of range: 1000000000000 (at most 1000 either way)"},
      {"rotation of length 2", R"({"id":"Block","rotation":{"x":0,"y":0,"z":0,"w":2}})", "",
       "\"listObstacleData[0].rotation\" is not a rotation: its length is 2, not 1"},
      {"rotation of length 0", R"({"id":"Block","rotation":{"x":0,"y":0,"z":0,"w":0}})", "",
       "\"listObstacleData[0].rotation\" is not a rotation"},
      {"rotation of huge parts", R"({"id":"Block","rotation":{"x":3e38,"y":3e38,"z":0,"w":0}})", "",
       "\"listObstacleData[0].rotation\" is not a rotation"},
      {"hint rotation off", "", R"("hintData":{"rotation":{"x":0,"y":0,"z":0.7,"w":0.7}},)",
       "\"hintData.rotation\" is not a rotation"},
  };
  for (const Case& c : cases) {
    const std::string record = "{\"levelNumber\":2," + c.level + "\"listObstacleData\":[" + c.obstacle + "]}";
    auto level = LevelRecords::Parse(record);
    // An empty reason marks the case that must read; the rest of the loop needs an error and is
    // skipped.
    if (*c.reason == '\0') {
      // The message after << is evaluated when the check fails, so error() isn't called on a level
      // that was read.
      EXPECT_TRUE(level) << c.what << ": " << level.error();
      continue;
    }
    ASSERT_FALSE(level) << c.what;
    EXPECT_NE(level.error().find(c.reason), std::string::npos) << c.what << ": " << level.error();
    // In a levels text the record is skipped with one line, and its neighbours still load.
    LogCapture log;
    EXPECT_EQ(Numbers(LevelRecords::ReadAll(Record(1) + ";" + record + ";" + Record(3))), (std::vector<int>{1, 3}))
        << c.what;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.what;
  }
}

// A rotation a little off unit length (as hand-edited or rounded text gives) is made unit.
TEST_F(LevelDataTest, ARotationNearUnitLengthIsNormalised) {
  struct Case {
    engine::Quaternion written;
    engine::Quaternion read;
  };
  // Lengths of 1.0009 and 0.9991 are near enough to be scaled to 1. 0.7071 twice has length
  // 0.99999, so each part grows to 0.70710677.
  const Case cases[] = {
      {{0, 0, 0, 1.0009f}, {0, 0, 0, 1}},
      {{0, 0, 0, 0.9991f}, {0, 0, 0, 1}},
      {{0, 0, 0.7071f, 0.7071f}, {0, 0, 0.70710677f, 0.70710677f}},
      {{0, 0, 0.38268343f, 0.9238795f}, {0, 0, 0.38268343f, 0.9238795f}},  // unit already: kept
  };
  for (const Case& c : cases) {
    LevelData level;
    level.listObstacleData.push_back({"Block", {}, c.written, {1, 1}, RotateDirection::Right, 0});
    auto back = LevelRecords::Parse(*LevelRecords::ToJson(level));
    ASSERT_TRUE(back) << back.error();
    const engine::Quaternion q = back->listObstacleData[0].rotation;
    EXPECT_EQ(q, c.read) << q.x << " " << q.y << " " << q.z << " " << q.w;
    // Read again, a normalised rotation stays as it is.
    auto again = LevelRecords::Parse(*LevelRecords::ToJson(*back));
    // If this failed, reading and saving a level again and again could shift its rotations a
    // little each time.
    EXPECT_EQ(again->listObstacleData[0].rotation, q);
  }
}

// ';' separates the records, so an id holding one would cut its record in two when read.
TEST_F(LevelDataTest, AnObstacleIdWithASeparatorIsRefused) {
  struct Case {
    std::string id;
    bool written;
  };
  // Just ';' is refused. Quotes, braces and commas mean something to JSON too, but inside a string
  // they are escaped or plain text, so such an id is written and read back, as is an empty one.
  const Case cases[] = {
      {"Wall;2", false}, {";", false}, {"a;b;c", false}, {"Wall (2)", true}, {"", true}, {"界:,\"}", true},
  };
  for (const Case& c : cases) {
    LevelData level;
    level.levelNumber = 4;
    level.listObstacleData.push_back({"Pillar", {}, {}, {1, 1}, RotateDirection::Right, 0});
    level.listObstacleData.push_back({c.id, {}, {}, {1, 1}, RotateDirection::Right, 0});
    auto line = LevelRecords::ToJson(level);
    // One refused record refuses the whole text, even with a good record before it.
    auto text = LevelRecords::ToText({LevelData{}, level});
    EXPECT_EQ(static_cast<bool>(line), c.written) << c.id;
    EXPECT_EQ(static_cast<bool>(text), c.written) << c.id;
    if (!c.written) {
      EXPECT_NE(line.error().find("level 4: the obstacle id \"" + c.id + "\" holds ';'"), std::string::npos)
          << line.error();
      EXPECT_EQ(text.error(), line.error());
      continue;
    }
    auto back = LevelRecords::ReadAll(*text);
    ASSERT_EQ(back.size(), 2u) << c.id;
    EXPECT_EQ(back[1], level) << c.id;
  }
}
