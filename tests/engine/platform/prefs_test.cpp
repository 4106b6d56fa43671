#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <csignal>
#include <fstream>
#include <sys/wait.h>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "tests/support/child_process.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/sqlite_file.h"

using namespace engine;
using nimbrel::testing::EngineTest;

namespace {

class PrefsTest : public EngineTest {};

TEST_F(PrefsTest, ValuesByTypeWithDefaultsForMissingOrOtherTypedKeys) {
  Prefs::SetInt("Coins", 250);
  Prefs::SetFloat("r_amount", 2.5f);
  Prefs::SetString("LevelsSolved", "1;2;3");
  EXPECT_EQ(Prefs::GetInt("Coins", 0), 250);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("r_amount", -1), 2.5f);
  EXPECT_EQ(Prefs::GetString("LevelsSolved"), "1;2;3");

  // A key read with another type than it was stored with gives the default.
  EXPECT_EQ(Prefs::GetInt("LevelsSolved", -7), -7);
  EXPECT_EQ(Prefs::GetString("Coins", "none"), "none");
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Coins", -1), -1);
  EXPECT_EQ(Prefs::GetInt("absent", 6), 6);

  Prefs::SetString("Coins", "changed type");
  EXPECT_EQ(Prefs::GetString("Coins"), "changed type");
  EXPECT_TRUE(Prefs::HasKey("Coins"));
  Prefs::DeleteKey("Coins");
  EXPECT_FALSE(Prefs::HasKey("Coins"));

  // Keys and values go through bound parameters: quotes are just characters.
  Prefs::SetString("it's", "'); DROP TABLE prefs; --");
  EXPECT_EQ(Prefs::GetString("it's"), "'); DROP TABLE prefs; --");
  EXPECT_TRUE(Prefs::HasKey("LevelsSolved"));
}

TEST_F(PrefsTest, ValuesSurviveReopening) {
  Prefs::SetInt("SelectedPlayerID", 3);
  Prefs::Close();
  EXPECT_EQ(Prefs::GetInt("SelectedPlayerID", 1), 3);
}

TEST_F(PrefsTest, DamagedStoreIsMovedAsideAndAFreshOneUsed) {
  Prefs::Close();
  const auto file = Application::persistentDataPath() / Prefs::kFileName;
  {
    std::ofstream out(file, std::ios::binary);
    out << "this is not a database, just some bytes that were left here";
  }
  LogCapture log;
  EXPECT_EQ(Prefs::GetInt("Coins", 11), 11);
  Prefs::SetInt("Coins", 12);
  EXPECT_EQ(Prefs::GetInt("Coins", 11), 12);
  EXPECT_TRUE(log.Contains("moved aside", LogLevel::Error));
  int kept = 0;
  for (auto& entry : std::filesystem::directory_iterator(Application::persistentDataPath()))
    if (entry.path().filename().string().find("prefs.db.damaged-") == 0) ++kept;
  EXPECT_EQ(kept, 1) << "the damaged file is kept, not deleted";
}

// Values another program (or an older build) left in the file, outside what the game's
// types hold: read as the nearest value, with one line each, never cut to 32 bits.
TEST_F(PrefsTest, StoredValuesOutsideTheIntRangeAreClampedWithOneLine) {
  struct Case {
    const char* key;
    const char* stored;  // SQL literal for the value column
    int type;            // 0 int, 1 float
    double reads;
    bool logged;
  };
  const Case cases[] = {
      {"above", "4294967396", 0, INT_MAX, true},  // 2^32 + 100, once read as 100
      {"below", "-4294967301", 0, INT_MIN, true},
      {"huge real", "1e20", 0, INT_MAX, true},     // once read as -1
      {"tiny real", "-1e20", 0, INT_MIN, true},
      {"largest", "2147483647", 0, INT_MAX, false},
      {"smallest", "-2147483648", 0, INT_MIN, false},
      {"a fraction", "2.75", 0, 2, false},
      {"float too big", "1e300", 1, FLT_MAX, true},
      {"float in range", "0.5", 1, 0.5, false},
  };
  Prefs::Close();
  {
    nimbrel::testing::SqliteFile db(Application::persistentDataPath() / Prefs::kFileName);
    ASSERT_TRUE(db.Exec(nimbrel::testing::SqliteFile::kPrefsTable));
    for (const Case& c : cases)
      ASSERT_TRUE(db.Exec(fmt::format("INSERT INTO prefs VALUES ('{}', {}, {})", c.key, c.type, c.stored)));
  }
  LogCapture log;
  for (const Case& c : cases) {
    if (c.type == 0) EXPECT_EQ(Prefs::GetInt(c.key), static_cast<int>(c.reads)) << c.key;
    else EXPECT_EQ(Prefs::GetFloat(c.key), static_cast<float>(c.reads)) << c.key;
    int lines = 0;
    for (auto& l : log.lines()) lines += l.text.find(std::string("Preference ") + c.key + " holds") != std::string::npos;
    EXPECT_EQ(lines, c.logged ? 1 : 0) << c.key;
  }
}

// Changes made in a batch reach the file together when it ends, and not before.
TEST_F(PrefsTest, ABatchReachesTheFileInOneTransaction) {
  const auto file = Application::persistentDataPath() / Prefs::kFileName;
  Prefs::SetInt("Coins", 1);
  {
    Prefs::Batch batch;
    Prefs::SetInt("Coins", 2);
    Prefs::SetString("LevelsSolved", "1");
    {
      Prefs::Batch inner;
      Prefs::DeleteKey("Coins");
      Prefs::SetInt("Coins", 3);
    }
    EXPECT_EQ(Prefs::GetInt("Coins"), 3) << "the game reads its own changes at once";
    nimbrel::testing::SqliteFile other(file, SQLITE_OPEN_READONLY);
    EXPECT_EQ(other.Int("SELECT value FROM prefs WHERE key = 'Coins'"), 1) << "nothing stored before the end";
  }
  nimbrel::testing::SqliteFile other(file, SQLITE_OPEN_READONLY);
  EXPECT_EQ(other.Int("SELECT value FROM prefs WHERE key = 'Coins'"), 3);
  EXPECT_EQ(other.Int("SELECT count(*) FROM prefs WHERE key = 'LevelsSolved'"), 1);
  EXPECT_FALSE(Prefs::HasUnsavedChanges());
}

// A child process stores values and reports each one as done through a pipe; the parent
// kills it with SIGKILL mid-stream and then finds every value the child acknowledged.
TEST_F(PrefsTest, AcknowledgedValuesSurviveSigkill) {
  Prefs::Close();
  nimbrel::testing::Child child = nimbrel::testing::Child::Start([](int fd) {
    for (int i = 0;; ++i) {
      Prefs::SetInt("key" + std::to_string(i), i * 7);
      if (!nimbrel::testing::Report(fd, i)) return 1;
    }
  });
  int last = -1;
  while (last < 40)
    if (auto got = child.Read()) last = *got;
    else break;
  child.Kill(SIGKILL);
  while (auto got = child.Read()) last = *got;
  ASSERT_TRUE(WIFSIGNALED(child.Wait()));

  ASSERT_GE(last, 40);
  for (int i = 0; i <= last; ++i) ASSERT_EQ(Prefs::GetInt("key" + std::to_string(i), -1), i * 7) << i;
}

}  // namespace
