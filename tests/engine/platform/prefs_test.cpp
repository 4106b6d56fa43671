#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "tests/support/engine_fixture.h"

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

// A child process stores values and reports each one as done through a pipe; the parent
// kills it with SIGKILL mid-stream and then finds every value the child acknowledged.
TEST_F(PrefsTest, AcknowledgedValuesSurviveSigkill) {
  Prefs::Close();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    for (int i = 0;; ++i) {
      Prefs::SetInt("key" + std::to_string(i), i * 7);
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
    }
  }
  close(fds[1]);
  int last = -1, got;
  while (last < 40 && read(fds[0], &got, sizeof got) == sizeof got) last = got;
  kill(child, SIGKILL);
  while (read(fds[0], &got, sizeof got) == sizeof got) last = got;
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  ASSERT_GE(last, 40);
  for (int i = 0; i <= last; ++i) ASSERT_EQ(Prefs::GetInt("key" + std::to_string(i), -1), i * 7) << i;
}

}  // namespace
