/*
 * Checks how solved levels are kept as one semicolon-separated string under the preference key
 * LevelsSolved. Some tests mark levels and read the raw string back, others store a string by hand
 * and ask about it, so both the stored text and the answers drawn from it are pinned down.
 */
#include "game/levels/level_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "tests/support/engine_fixture.h"

using namespace nimbrel;
using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;
using nimbrel::testing::EngineTest;

namespace {

class LevelManagerTest : public EngineTest {
 protected:
  // The fallback differs from an empty string, so a key never written can be told from one written
  // empty.
  static std::string Stored() { return Prefs::GetString("LevelsSolved", "<absent>"); }
};

}  // namespace

TEST_F(LevelManagerTest, NothingStoredMeansNothingSolvedButTheFirstPackOpen) {
  EXPECT_FALSE(LevelManager::IsLevelSolved(1));
  EXPECT_TRUE(LevelManager::IsLevelPackSolved(1));
  EXPECT_FALSE(LevelManager::IsLevelPackSolved(0));
  EXPECT_FALSE(LevelManager::IsLevelPackSolved(6));
  EXPECT_EQ(Stored(), "<absent>") << "reading writes nothing";
  EXPECT_EQ(LevelManager::ssWidth, 230);
  EXPECT_EQ(LevelManager::ssHeight, 130);
  EXPECT_EQ(LevelManager::bitType, 16);
}

TEST_F(LevelManagerTest, MarkingKeepsFirstSolvedOrderAndEachNumberOnce) {
  struct Step {
    int level;
    const char* after;
  };
  // The steps share one stored string, so their order matters: 3 comes back after "3;1" and
  // changes nothing, while 12 and the negative -2 are new and go on the end.
  const Step steps[] = {{3, "3"}, {1, "3;1"}, {3, "3;1"}, {1, "3;1"}, {12, "3;1;12"}, {-2, "3;1;12;-2"}};
  for (const Step& s : steps) {
    LevelManager::MarkLevelAsSolved(s.level);
    EXPECT_EQ(Stored(), s.after) << "after marking " << s.level;
  }
  // Solved compares the text exactly: "1" is not "12".
  EXPECT_TRUE(LevelManager::IsLevelSolved(12));
  EXPECT_TRUE(LevelManager::IsLevelSolved(1));
  EXPECT_FALSE(LevelManager::IsLevelSolved(2));
}

TEST_F(LevelManagerTest, PackIsSolvedWhenAnyOfSixLevelsFromTheNumberOnIs) {
  struct Case {
    const char* stored;
    int levelNumber;
    bool solved;
  };
  // The six levels run from levelNumber to levelNumber + 5: with 12 stored, 7 reaches 7 to 12 and
  // is solved, but 6 stops at 11. A pack from 1 is solved even when nothing is stored.
  const Case cases[] = {
      {"3;1", 6, false}, {"3;1", 0, true},   {"3;1", 1, true},   {"3;1", -2, true},
      {"12", 12, true},  {"12", 7, true},    {"12", 6, false},   {"12", 13, false},
      {"", 1, true},     {"", 2, false},     {"5;x;7", 2, true}, {"x;y", 0, false},
      {"6", 1, true},    {"7", 1, true},     {"7", 2, true},     {"8", 2, false},
  };
  for (const Case& c : cases) {
    Prefs::SetString("LevelsSolved", c.stored);
    EXPECT_EQ(LevelManager::IsLevelPackSolved(c.levelNumber), c.solved)
        << "stored \"" << c.stored << "\", pack from " << c.levelNumber;
  }
}

// A piece that is not a number must not lose the progress or stop the new level from
// being recorded; it stays in the string and is left out of every comparison.
TEST_F(LevelManagerTest, DamagedPieceIsKeptAndTheNewLevelStillRecorded) {
  struct Case {
    const char* stored;
    int level;
    const char* after;
    int errors;
  };
  // The text " 4" with its space does not count as level 4, nor does "4x", so 4 is appended. For
  // ";" there are two empty pieces, and joining on 1 gives ";;1".
  const Case cases[] = {
      {"3;x;1", 5, "3;x;1;5", 1},
      {"3;x;1", 1, "3;x;1", 0},          // already there: nothing written, nothing to say
      {"3;;1", 4, "3;;1;4", 1},          // an empty piece
      {"abc", 2, "abc;2", 1},
      {"3; 4;4x;99999999999", 4, "3; 4;4x;99999999999;4", 1},  // one line for several
      {";", 1, ";;1", 1},
  };
  for (const Case& c : cases) {
    Prefs::SetString("LevelsSolved", c.stored);
    // Made anew for each case, so the count covers this one marking only.
    LogCapture log;
    LevelManager::MarkLevelAsSolved(c.level);
    EXPECT_EQ(Stored(), c.after) << c.stored;
    EXPECT_EQ(log.Count(LogLevel::Error), c.errors) << c.stored;
    if (c.errors) {
      EXPECT_TRUE(log.Contains("LevelsSolved", LogLevel::Error));
    }
  }
  Prefs::SetString("LevelsSolved", "3;x;1");
  EXPECT_TRUE(LevelManager::IsLevelSolved(3));
  EXPECT_TRUE(LevelManager::IsLevelSolved(1));
  EXPECT_FALSE(LevelManager::IsLevelSolved(2));
}
