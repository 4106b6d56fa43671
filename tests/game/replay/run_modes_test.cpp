// The program as scripts and players run it: what a replay reports, how a run stops on
// SIGTERM and SIGINT, and whose data folder it uses.

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "game/levels/level_data.h"
#include "game/levels/levels_resource.h"
#include "game/replay/replay.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/gameplay_fixture.h"
#include "tests/support/program.h"

using namespace nimbrel;
using nimbrel::testing::BackgroundCommand;
using nimbrel::testing::RunCommand;
using nimbrel::testing::TempDir;
namespace fs = std::filesystem;

namespace {

const fs::path kResources = fs::path(NIMBREL_SOURCE_DIR) / "Assets/_NimbrelGame/Resources";
constexpr const char* kAlreadyRunning = "Nimbrel is already running with this data folder";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Waits (two minutes at most) until `file` holds a line with `text`.
bool AwaitLine(const fs::path& file, const std::string& text) {
  for (int i = 0; i < 6000; ++i) {
    std::ifstream in(file);
    if (Contains(std::string((std::istreambuf_iterator<char>(in)), {}), text)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// The program with levels of the test's own: level 1 has its pink ball far off the screen,
// so it is lost in the frame that builds it; level 2 has both balls resting on shelves, so it
// never ends. Replays of each with no input are beside them.
class RunModesTest : public ::testing::Test {
 protected:
  RunModesTest() {
    const fs::path resources = root.path() / "Resources";
    fs::create_directories(resources / "Json");
    for (const char* folder : {"Sprites", "Sounds"}) fs::create_directory_symlink(kResources / folder, resources / folder);
    using nimbrel::testing::MakeLevel;
    using nimbrel::testing::MakeObstacle;
    const LevelData lost = MakeLevel(1, {-60, 0}, {1, 0}, {MakeObstacle("PlatformLong", {0, -3})});
    const LevelData resting = MakeLevel(2, {-1.5f, 2.5f}, {1.5f, 2.5f},
                                        {MakeObstacle("PlatformShort", {-1.5f, 2}), MakeObstacle("PlatformShort", {1.5f, 2})});
    const auto written = LevelsResource::Write(resources / "Json/LevelsData.json", {lost, resting});
    EXPECT_TRUE(written) << written.error();
    program = nimbrel::testing::ProgramWithResources(root.path() / "game", resources);
    for (int level : {1, 2, 9}) {
      Replay r;
      r.level = level;
      r.gameVersion = "0.1.0";
      const auto saved = r.Save(ReplayOf(level).string());
      EXPECT_TRUE(saved) << saved.error();
    }
    fs::create_directories(playerData);
  }

  fs::path ReplayOf(int level) const { return root.path() / ("level" + std::to_string(level) + ".json"); }
  // The program, run as the player's own copy: its data folder is theirs.
  std::string Program(const std::string& args) const {
    return "NIMBREL_DATA_DIR=" + Quoted(playerData) + " " + Quoted(program) + " " + args;
  }

  TempDir root;
  fs::path program;
  fs::path playerData = root.path() / "player";
};

TEST_F(RunModesTest, ReplayOutcomesSayWhatHappened) {
  struct Case {
    const char* name;
    std::string command;
    int exitCode;
    std::string says;
  };
  const std::string lost = "--headless --trace --replay " + Quoted(ReplayOf(1));
  const std::string resting = "--headless --replay " + Quoted(ReplayOf(2));
  std::vector<Case> cases = {
      {"lost in its very first frame", Program(lost), 1, "level 1: lost in 0.00 s"},
      {"not finished in its time", Program(resting + " --seconds 0.5"), 2, "level 2: not finished in 0.50 s"},
      {"a level that does not exist", Program("--headless --replay " + Quoted(ReplayOf(9))), 3, "level 9 does not exist"},
      {"--seconds too long", Program(resting + " --seconds 1e9"), 105, "--seconds must be a number from 0.01 to 86400"},
      {"--seconds not a number", Program(resting + " --seconds nan"), 105, "--seconds must be a number"},
      {"--seconds shorter than a frame", Program(resting + " --seconds 1e-9"), 105, "--seconds must be a number"},
  };
#ifdef SANITIZER_PROBE
  // A sanitizer report has its own code, never the 1 of a lost level.
  for (const char* kind : {"heap", "leak", "overflow"})
    cases.push_back({kind, std::string(SANITIZER_PROBE) + " " + kind, 70, ""});
#endif
  for (const Case& c : cases) {
    const auto run = RunCommand(c.command);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.output;
    EXPECT_TRUE(Contains(run.output, c.says)) << c.name << ": " << run.output;
  }
  EXPECT_TRUE(Contains(RunCommand(Program(lost)).output, "frame 0: GameEnded isWin=false"));
}

// A mistake on the command line exits non-zero with one line saying what is wrong, before
// anything opens or touches the saved game.
TEST_F(RunModesTest, CommandLineMistakesExitWithOneLineSayingWhatIsWrong) {
  struct Case {
    const char* name;
    std::string args;
    std::string says;
  };
  const Case cases[] = {
      {"a scene that does not exist", "--headless --scene Nowhere", "error: --scene Nowhere is not a scene of the game\n"},
      {"a level that does not exist", "--headless --level 99",
       "error: level 99 does not exist; the game has levels 1\u20132\n"},
      {"the same in the window", "--level 3", "error: level 3 does not exist; the game has levels 1\u20132\n"},
      {"level 0", "--headless --level 0", "error: --level must be 1 or more\n"},
      {"a level that is no number", "--level two", "error: --level must be a whole number, not two\n"},
      {"a level past any int", "--level 99999999999", "error: --level is too large: 99999999999\n"},
      {"autoplay of level 0", "--headless --autoplay 0", "error: --autoplay must be 1 or more\n"},
      {"a negative frame count", "--headless --frames -1", "error: --frames must be 0 or more\n"},
      {"a frame count that is no number", "--headless --frames 1e3", "error: --frames must be a whole number, not 1e3\n"},
      {"an option with its value missing", "--headless --frames", "error: --frames: 1 required INT missing (--help lists the options)\n"},
      {"an option the program lacks", "--headless --fly", "error: The following argument was not expected: --fly (--help lists the options)\n"},
      {"a data folder that cannot be made", "--headless --data-dir /proc/nimbrel",
       "error: --data-dir /proc/nimbrel cannot be used: No such file or directory\n"},
      {"an ads mode it lacks", "--headless --ads loud", "error: --ads: loud not in {ready,quiet,none,fail} (--help lists the options)\n"},
  };
  for (const Case& c : cases) {
    const auto run = RunCommand(Program(c.args));
    EXPECT_NE(run.exitCode, 0) << c.name;
    EXPECT_EQ(run.output, c.says) << c.name;
  }
  EXPECT_TRUE(fs::is_empty(playerData)) << "a mistaken command touched the saved game";
}

// A run of the game prints only what it was asked for; its debug log goes to the data folder,
// and to the terminal as well with --verbose. The run before keeps its log beside it.
TEST_F(RunModesTest, ARunIsQuietAndKeepsItsLogInTheDataFolder) {
  auto read = [](const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  // The game's own resources: the test's levels lack the texts and settings, and say so.
  const std::string game = "NIMBREL_DATA_DIR=" + Quoted(playerData) + " " + NIMBREL_BINARY;
  const auto quiet = RunCommand(game + " --headless --frames 30");
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.output, "");
  const std::string quietLog = read(playerData / "nimbrel.log");
  EXPECT_TRUE(Contains(quietLog, "Desktop SDK: activity HideSplash\n")) << quietLog;

  const auto verbose = RunCommand(game + " --headless --frames 30 --verbose");
  EXPECT_EQ(verbose.exitCode, 0);
  EXPECT_EQ(verbose.output, read(playerData / "nimbrel.log")) << "the terminal gets the log's very lines";
  EXPECT_EQ(read(playerData / "nimbrel.log.previous"), quietLog);

  // In the window with the machine's own sound: nothing, or where there is no sound card one
  // line saying so (ALSA's own complaints go to the log).
  if (!HaveXvfb()) return;
  const auto window = RunCommand("env -u SDL_AUDIODRIVER ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 xvfb-run -a env " +
                                 game + " --frames 30");
  EXPECT_EQ(window.exitCode, 0) << window.output;
  EXPECT_TRUE(window.output.empty() || (window.output.starts_with("warning: Sound is off: no sound device (") &&
                                        window.output.find('\n') == window.output.size() - 1))
      << window.output;
}

// Replays and autoplay play on a fresh folder of their own; --data-dir gives them one. The
// player's saved game is never touched by them, and a second copy of the game on the same
// folder refuses to run beside the first.
TEST_F(RunModesTest, ReplaysKeepOffThePlayersFolderAndASecondCopyRefusesToRun) {
  const fs::path chosen = root.path() / "chosen";
  ASSERT_EQ(RunCommand(Program("--headless --replay " + Quoted(ReplayOf(1)))).exitCode, 1);
  const auto autoplay = RunCommand("NIMBREL_DATA_DIR=" + Quoted(playerData) + " " + NIMBREL_BINARY + " --headless --autoplay 1");
  ASSERT_EQ(autoplay.exitCode, 0) << autoplay.output;
  EXPECT_TRUE(fs::is_empty(playerData)) << "a replay wrote into the player's folder";
  ASSERT_EQ(RunCommand(Program("--headless --replay " + Quoted(ReplayOf(1)) + " --data-dir " + Quoted(chosen))).exitCode, 1);
  EXPECT_TRUE(fs::exists(chosen / "failedLevel.png")) << "--data-dir is where the replay plays";

  BackgroundCommand first(Program("--headless --frames 100000000"), root.path() / "first.txt");
  // It holds the folder once its lock file is there.
  for (int i = 0; i < 500 && !fs::exists(playerData / "nimbrel.lock"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto second = RunCommand(Program("--headless --frames 1"));
  EXPECT_EQ(second.exitCode, 1) << second.output;
  EXPECT_TRUE(Contains(second.output, kAlreadyRunning)) << second.output;
  const auto other = RunCommand(Program("--headless --frames 1 --data-dir " + Quoted(chosen)));
  EXPECT_EQ(other.exitCode, 0) << "another folder is free: " << other.output;
  const auto replay = RunCommand(Program("--headless --replay " + Quoted(ReplayOf(2)) + " --seconds 0.1"));
  EXPECT_EQ(replay.exitCode, 2) << "a replay plays on a folder of its own: " << replay.output;
  first.Signal(SIGTERM);
  EXPECT_EQ(first.WaitFor(std::chrono::seconds(20)), 128 + SIGTERM) << first.Output();
  EXPECT_EQ(RunCommand(Program("--headless --frames 1")).exitCode, 0) << "the folder is free again";
}

// SIGTERM (what `timeout` sends) and SIGINT (Ctrl-C) stop every mode within a frame, and the
// run stores what it stores on quitting: here the window's recording.
TEST_F(RunModesTest, SigtermAndSigintStopEveryModeAndKeepWhatQuittingKeeps) {
  struct Case {
    const char* name;
    std::string args;
    int signal;
    bool window;
    std::string says;
  };
  const fs::path recording = root.path() / "recorded.json";
  const Case cases[] = {
      {"headless frames, SIGTERM", "--headless --frames 100000000", SIGTERM, false, "stopped by signal 15"},
      {"headless frames, SIGINT", "--headless --frames 100000000", SIGINT, false, "stopped by signal 2"},
      {"replay, SIGTERM", "--headless --replay " + Quoted(ReplayOf(2)) + " --seconds 86400 --data-dir " + Quoted(playerData),
       SIGTERM, false, "level 2: interrupted after"},
      {"window, SIGTERM", "--level 2 --record " + Quoted(recording), SIGTERM, true, "stopped by signal 15"},
  };
  const fs::path log = playerData / "nimbrel.log";
  for (const Case& c : cases) {
    if (c.window && !HaveXvfb()) continue;
    const fs::path pidFile = root.path() / "pid";
    fs::remove(pidFile);
    fs::remove(log);
    // Under xvfb-run the program is a child of the wrapper: a script writes its pid first.
    const fs::path script = root.path() / "window.sh";
    std::ofstream(script) << "echo $$ > " << Quoted(pidFile) << "\nexec env " << Program(c.args) << "\n";
    const std::string command =
        c.window ? "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 xvfb-run -a sh " + Quoted(script) : Program(c.args);
    BackgroundCommand run(command, root.path() / "out.txt");
    // The ads answer their first load a few frames in: the run is past its start, its
    // signal handlers are set, and its frames go round. However long a loaded machine takes
    // to get there, the signal comes after it.
    ASSERT_TRUE(AwaitLine(log, "HandleRewardVideoLoaded event received")) << c.name << ": " << run.Output();
    if (c.window) {
      std::this_thread::sleep_for(std::chrono::seconds(1));  // frames to record
      pid_t pid = 0;
      std::ifstream(pidFile) >> pid;
      ASSERT_GT(pid, 0) << c.name << ": " << run.Output();
      kill(pid, c.signal);
    } else {
      run.Signal(c.signal);
    }
    const auto exitCode = run.WaitFor(std::chrono::seconds(120));
    EXPECT_EQ(exitCode, 128 + c.signal) << c.name << ": " << run.Output();
    EXPECT_TRUE(Contains(run.Output(), c.says)) << c.name << ": " << run.Output();
    if (c.window) {
      auto saved = Replay::Load(recording.string());
      ASSERT_TRUE(saved) << c.name << ": the recording is saved on quitting: " << saved.error();
      EXPECT_GT(saved->frames.size(), 10u) << c.name;
    }
  }
}

}  // namespace
