// A kill between a win and its reward. The win stores the solved mark; the 10 coins follow
// at the end of that frame, some milliseconds later. Child processes play level 1 to its
// win and are killed with SIGKILL at a random moment right after it; then the next start
// (another child) reads the store. No kill may leave the level solved without its reward,
// and no start may pay it twice.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>

#include "engine/core/engine.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "game/economy/coins_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/levels/level_manager.h"
#include "game/replay/play_session.h"
#include "game/replay/replay.h"
#include "game/scenes/scenes.h"
#include "tests/support/child_process.h"
#include "tests/support/engine_fixture.h"

using namespace nimbrel;
using nimbrel::testing::Child;
using nimbrel::testing::Report;
using nimbrel::testing::TempDir;

namespace {

constexpr int kInitialCoins = 100;  // the first scene's
constexpr int kWinMessage = 1;

struct Store {
  bool solved = false;
  int coins = kInitialCoins;
  int owed = 0;
};

Store ReadStore(const std::filesystem::path& folder) {
  engine::Application::SetDataFolder(folder);
  Store s;
  s.solved = LevelManager::IsLevelSolved(1);
  s.coins = engine::Prefs::GetInt(CoinsManager::PPK_COINS, kInitialCoins);
  s.owed = engine::Prefs::GetInt(CoinsManager::PPK_OWED_COINS, 0);
  engine::Prefs::Close();
  return s;
}

// Starts the game twice on the folder, as a player would after the crash, and gives the
// balance after each start.
std::pair<int, int> BalanceAfterTwoStarts(const std::filesystem::path& folder) {
  Child child = Child::Start([&](int fd) {
    engine::Application::SetDataFolder(folder);
    for (int start = 0; start < 2; ++start) {
      engine::Engine e;
      BuildPersistentComponents();
      e.RunFrame(1.0f / 60.0f);
      Report(fd, CoinsManager::Instance ? CoinsManager::Instance->Coins : -1);
    }
    engine::Prefs::Close();
    return 0;
  });
  const int first = child.Read().value_or(-1);
  const int second = child.Read().value_or(-1);
  child.Wait();
  return {first, second};
}

TEST(WinRewardKillTest, NoKillLeavesALevelSolvedWithoutItsRewardOrPaysItTwice) {
  engine::Resources::SetRoot(std::filesystem::path(NIMBREL_SOURCE_DIR) / "Assets/_NimbrelGame/Resources");
  const auto solution = Replay::Load(SolutionFile(1).string());
  ASSERT_TRUE(solution) << solution.error();

  const char* runsText = std::getenv("NIMBREL_KILL_RUNS");
  const int runs = runsText ? std::atoi(runsText) : 16;
  std::mt19937 random(12);
  // The reward follows the win by some 20 ms in the sanitizer build (the rest of the frame,
  // drawn); the kills spread over that and a little beyond.
  std::uniform_int_distribution<int> delayUs(0, 30000);
  int kills = 0, inTheGap = 0, afterThePay = 0, solvedUnpaid = 0, paidTwice = 0;
  for (int run = 0; run < runs; ++run) {
    TempDir data;
    Child child = Child::Start([&](int fd) {
      engine::Application::SetDataFolder(data.path());
      engine::Subscription won = GameManager::GameEnded.Connect([&](bool isWin, bool) {
        if (isWin) Report(fd, kWinMessage);
      });
      PlayReplay(*solution);
      engine::Prefs::Close();
      return 0;
    });
    ASSERT_EQ(child.Read(), kWinMessage) << "level 1's solution wins";
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    child.Kill(SIGKILL);
    const int status = child.Wait();
    kills += WIFSIGNALED(status);

    const Store after = ReadStore(data.path());
    if (after.solved && after.owed == GameManager::kWinReward) ++inTheGap;
    if (after.solved && after.owed == 0 && after.coins == kInitialCoins + GameManager::kWinReward) ++afterThePay;
    if (after.solved && after.coins == kInitialCoins && after.owed == 0) ++solvedUnpaid;
    const auto [first, second] = BalanceAfterTwoStarts(data.path());
    const int expected = kInitialCoins + (after.solved ? GameManager::kWinReward : 0);
    EXPECT_EQ(first, expected) << "run " << run;
    EXPECT_EQ(second, expected) << "run " << run << ": a second start changes nothing";
    if (second > expected) ++paidTwice;
    EXPECT_EQ(ReadStore(data.path()).owed, 0) << "run " << run;
  }
  std::printf("win-reward kills: %d runs, %d killed, %d between the win and its reward, %d after the reward, "
              "%d solved without reward, %d paid twice\n",
              runs, kills, inTheGap, afterThePay, solvedUnpaid, paidTwice);
  EXPECT_EQ(solvedUnpaid, 0);
  EXPECT_EQ(paidTwice, 0);
  EXPECT_GT(inTheGap, 0) << "the kills must reach the gap to show anything";
}

}  // namespace
