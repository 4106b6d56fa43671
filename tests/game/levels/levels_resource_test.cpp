/*
 * Checks that the levels file is parsed once and its records are kept until Invalidate, a
 * successful Write or a new resources root drops them. Each test has a temporary root of its own,
 * puts a file there through LevelsResource::Write or directly, and compares what Find and Levels
 * then give. Failed writes must leave both the file and the look-ups as they were.
 */
#include "game/levels/levels_resource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "tests/support/engine_fixture.h"

using namespace nimbrel;
using engine::LogCapture;
using engine::LogLevel;
using nimbrel::testing::EngineTest;
using nimbrel::testing::TempDir;

namespace {

LevelData Level(int number, float pinkX = 0) {
  LevelData level;
  level.levelNumber = number;
  level.pinkBallPosition = {pinkX, 1};
  return level;
}

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class LevelsResourceTest : public EngineTest {
 protected:
  LevelsResourceTest() {
    // The folder has to be there first, since opening an output stream does not create
    // directories.
    std::filesystem::create_directories(root.path() / "Json");
    engine::Resources::SetRoot(root.path());
  }
  // The kept records live outside the fixture, so they are dropped here and not left for the next
  // test in the process.
  ~LevelsResourceTest() override { LevelsResource::Invalidate(); }

  // Goes past LevelsResource, which therefore keeps its old records. The temporary stream closes
  // at the end of the statement, so the text is in the file before the next call.
  void WriteByHand(const std::string& text) { std::ofstream(LevelsResource::File(), std::ios::binary) << text; }

  TempDir root;
};

}  // namespace

// The text is read and parsed once: a damaged piece is reported once however many plays and
// hints look levels up, and a file changed behind the reader's back is not seen.
TEST_F(LevelsResourceTest, TheTextIsParsedOnceForEveryLookUp) {
  // The damaged piece stands between two good records: level 2 must still be found after it.
  WriteByHand(*LevelRecords::ToJson(Level(1)) + ";\n{damaged;\n" + *LevelRecords::ToJson(Level(2)));
  LogCapture log;
  // The look-ups for the missing level 3 count too: a miss must not parse the text again, or the
  // error would be logged more than once.
  for (int round = 0; round < 3; ++round) {
    for (int number : {1, 2}) {
      const LevelData* level = LevelsResource::Find(number);
      ASSERT_NE(level, nullptr) << number;
      EXPECT_EQ(level->levelNumber, number);
    }
    EXPECT_EQ(LevelsResource::Find(3), nullptr);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 1) << "the damaged piece, once";
  WriteByHand(*LevelRecords::ToJson(Level(3)));
  EXPECT_EQ(LevelsResource::Find(3), nullptr) << "kept until dropped";
  LevelsResource::Invalidate();
  EXPECT_NE(LevelsResource::Find(3), nullptr);
}

TEST_F(LevelsResourceTest, WritingTheFileDropsTheKeptRecords) {
  ASSERT_TRUE(LevelsResource::Write(LevelsResource::File(), {Level(1, 0.5f), Level(2)}));
  ASSERT_NE(LevelsResource::Find(1), nullptr);
  EXPECT_EQ(LevelsResource::Find(1)->pinkBallPosition.x, 0.5f);
  EXPECT_EQ(LevelsResource::Levels().size(), 2u);

  // The new x tells a fresh record from a kept one, and the loss of level 2 shows that a write
  // replaces the whole list.
  ASSERT_TRUE(LevelsResource::Write(LevelsResource::File(), {Level(1, 2.5f)}));
  ASSERT_NE(LevelsResource::Find(1), nullptr);
  EXPECT_EQ(LevelsResource::Find(1)->pinkBallPosition.x, 2.5f);
  EXPECT_EQ(LevelsResource::Find(2), nullptr);
  EXPECT_EQ(ReadText(LevelsResource::File()), *LevelRecords::ToText({Level(1, 2.5f)}));
}

TEST_F(LevelsResourceTest, ANewResourcesRootIsReadAfresh) {
  ASSERT_TRUE(LevelsResource::Write(LevelsResource::File(), {Level(1)}));
  // This look-up fills the kept records, so the change of root below has something to drop without
  // a call to Invalidate.
  ASSERT_EQ(LevelsResource::Levels().size(), 1u);
  TempDir other;
  std::filesystem::create_directories(other.path() / "Json");
  std::ofstream(other.path() / "Json/LevelsData.json") << *LevelRecords::ToText({Level(7), Level(8)});
  engine::Resources::SetRoot(other.path());
  EXPECT_EQ(LevelsResource::Levels().size(), 2u);
  EXPECT_NE(LevelsResource::Find(8), nullptr);
}

// A record that cannot be written, or a file that cannot be replaced, leaves the old file
// whole and says why.
TEST_F(LevelsResourceTest, AFailedWriteKeepsTheOldFile) {
  ASSERT_TRUE(LevelsResource::Write(LevelsResource::File(), {Level(1), Level(2)}));
  const std::string before = ReadText(LevelsResource::File());

  LevelData bad = Level(3);
  // Records are separated by ';' in the file, so a name holding one is refused. The good level 1
  // before it is not written either.
  bad.listObstacleData.push_back({"Wall;Spikes", {}, {}, {1, 1}, RotateDirection::Right, 0});
  auto refused = LevelsResource::Write(LevelsResource::File(), {Level(1), bad});
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.error().find("\"Wall;Spikes\""), std::string::npos) << refused.error();

  const auto inTheWay = root.path() / "Json/Blocked";
  // A directory with something in it cannot be replaced by a file, so this write fails at the
  // target path itself.
  std::filesystem::create_directories(inTheWay / "child");
  auto blocked = LevelsResource::Write(inTheWay, {Level(1)});
  EXPECT_FALSE(blocked);
  EXPECT_FALSE(blocked.error().empty());

  EXPECT_EQ(ReadText(LevelsResource::File()), before);
  EXPECT_EQ(LevelsResource::Levels().size(), 2u);
}
