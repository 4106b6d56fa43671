/*
 * Checks that a replay, the pointer input of one play frame by frame, gives the same final state
 * each time, judged by a hash of the bodies. Plays run inside the test through PlayReplay and in
 * separate processes through RunProgram, whose printed trace is searched for the hash and for the
 * frames of events. Other tests cover the file format, a play recorded live and then replayed, and
 * files that must be refused.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/application.h"
#include "engine/platform/resources.h"
#include "engine/render/render_system.h"
#include "game/levels/levels_resource.h"
#include "game/replay/play_session.h"
#include "game/replay/replay.h"
#include "game/replay/replay_input.h"
#include "game/replay/solution_sketch.h"
#include "game/scenes/scenes.h"
#include "tests/support/engine_fixture.h"

using namespace nimbrel;
using nimbrel::testing::TempDir;

namespace {

const std::string kResources = std::string(NIMBREL_SOURCE_DIR) + "/Assets/_NimbrelGame/Resources";

// Runs the program; returns its exit code and what it printed.
std::pair<int, std::string> RunProgram(const std::string& args, const std::string& dataDir) {
  // The data folder is set for this command alone. The shell splits args into words, so a caller
  // quotes any path in it; error output is joined to the rest so that both can be searched.
  std::string cmd = "NIMBREL_DATA_DIR='" + dataDir + "' " + NIMBREL_BINARY + " " + args + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 512> buf;
  while (fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
  // Release gives up ownership first, so the pipe is closed once, here, where its status can be
  // read. The deleter only serves when an exception leaves the function early.
  int status = pclose(pipe.release());
  // A program ended by a signal has no exit code and gives -1, which matches none of the codes the
  // tests expect.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

uint64_t HashFromTrace(const std::string& out) {
  auto at = out.find("bodies hash ");
  // The label is 12 characters long and 16 hexadecimal digits follow it. A trace without the label
  // gives 0, so a run that printed no hash fails the comparison with the expected one.
  return at == std::string::npos ? 0 : std::stoull(out.substr(at + 12, 16), nullptr, 16);
}

class ReplayTest : public ::testing::Test {
 protected:
  // Set again for each test, because one of them moves the root to a folder of its own.
  ReplayTest() { engine::Resources::SetRoot(kResources); }
  // Each play gets a new data folder, so nothing stored by an earlier play can affect it. The 20
  // limits the play in seconds.
  PlayResult PlayFresh(const Replay& r) {
    TempDir dir;
    engine::Application::SetDataFolder(dir.path());
    return PlayReplay(r, {20, nullptr, ""});
  }
};

TEST_F(ReplayTest, FileRoundTripKeepsEveryFrame) {
  Replay r;
  r.level = 7;
  r.dt = 1.0f / 60.0f;
  r.gameVersion = "0.1.0";
  // 0.1 and 1919.9 have no exact binary form, so the frames compare equal only if the text keeps
  // enough digits to restore the very same floats.
  r.frames = {{0, {1.5f, 2.25f}}, {3, {540.125f, 960}}, {2, {0.1f, 1919.9f}}, {4, {12, 13}}};
  auto back = Replay::Parse(r.ToJson());
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->level, 7);
  EXPECT_EQ(back->dt, r.dt);
  EXPECT_EQ(back->gameVersion, "0.1.0");
  EXPECT_EQ(back->frames, r.frames);

  // A version string longer than any fixed header buffer still comes back whole.
  r.gameVersion = std::string(600, '7') + "\"quoted\"";
  back = Replay::Parse(r.ToJson());
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->gameVersion, r.gameVersion);
}

TEST_F(ReplayTest, SolutionsGiveTheSameFinalStateInOneProcessAndInTwo) {
  for (int level = 1; level <= 12; ++level) {
    auto replay = Replay::Load(nimbrel::SolutionFile(level).string());
    ASSERT_TRUE(replay) << replay.error();
    // This hash is the reference for the three plays that follow. The second play in this process
    // would differ if the first left any state behind that matters.
    const uint64_t first = PlayFresh(*replay).hash;
    EXPECT_EQ(PlayFresh(*replay).hash, first) << "level " << level << " in one process";
    TempDir a, b;
    auto runA = RunProgram("--autoplay " + std::to_string(level) + " --trace", a.path().string());
    auto runB = RunProgram("--autoplay " + std::to_string(level) + " --trace", b.path().string());
    EXPECT_EQ(runA.first, 0) << runA.second;
    EXPECT_EQ(HashFromTrace(runA.second), first) << "level " << level << " in another process";
    EXPECT_EQ(HashFromTrace(runB.second), first) << "level " << level << " in a third process";
  }
}

// Frame numbers of the trace lines holding `text`.
std::vector<int> FramesOf(const std::string& out, const std::string& text) {
  // A line counts only if it starts with "frame "; the number is read from the seventh character
  // on. Two matching lines in one frame give its number twice, so a size of 1 means the event was
  // printed once.
  std::vector<int> frames;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("frame ", 0) == 0 && line.find(text) != std::string::npos) frames.push_back(std::stoi(line.substr(6)));
  return frames;
}

// A level's play runs on after its end to --seconds, or else to its last frame: the end panel
// opens a second after the win, and the hash is still the one of the frame the level ended.
TEST_F(ReplayTest, APlayRunsOnAfterTheEndAndTheEndPanelOpensASecondAfterTheWin) {
  auto replay = Replay::Load(nimbrel::SolutionFile(1).string());
  ASSERT_TRUE(replay) << replay.error();
  const uint64_t hash = PlayFresh(*replay).hash;
  struct Case {
    const char* args;
    bool panel;
  };
  // Ten seconds leave room for the panel and the ad after the win. Without --seconds the play
  // stops at the solution's last frame, less than a second after the win.
  const Case cases[] = {{"--seconds 10", true}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    TempDir dir;
    auto [code, out] = RunProgram(std::string("--headless --autoplay 1 --trace ") + c.args, dir.path().string());
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(HashFromTrace(out), hash);
    const std::vector<int> ended = FramesOf(out, "GameEnded isWin=true");
    const std::vector<int> picture = FramesOf(out, "end picture written");
    // The sizes are asserted, not just expected, because the first elements are read further down
    // and an empty list has none.
    ASSERT_EQ(ended.size(), 1u) << out;
    ASSERT_EQ(picture.size(), 1u) << out;
    EXPECT_EQ(FramesOf(out, "bodies hash"), picture) << "taken in the frame the picture is written";
    const std::vector<int> panel = FramesOf(out, "end panel: won");
    if (!c.panel) {
      EXPECT_TRUE(panel.empty()) << "the solution ends before the panel:\n" << out;
      continue;
    }
    ASSERT_EQ(panel.size(), 1u) << out;
    EXPECT_EQ(panel[0] - ended[0], 60) << "a second of frames at 60 a second";
    const std::vector<int> ad = FramesOf(out, "ad InterstitialAd ShowAd()");
    ASSERT_EQ(ad.size(), 1u) << out;
    EXPECT_EQ(ad[0] - panel[0], 30) << "half a second after the panel";
  }
}

TEST_F(ReplayTest, OneChangedInputFrameChangesTheOutcomeHash) {
  auto replay = Replay::Load(nimbrel::SolutionFile(1).string());
  ASSERT_TRUE(replay) << replay.error();
  // Taken before the loop below, which changes the loaded replay in place.
  const uint64_t original = PlayFresh(*replay).hash;
  // Move one point of the stroke by a pixel.
  for (ReplayFrame& f : replay->frames)
    if (f.flags == ReplayFrame::kHeld) {
      // Only the first frame whose flags are exactly kHeld is moved; frames with another flag set
      // as well are passed over.
      f.position.y += 1;
      break;
    }
  EXPECT_NE(PlayFresh(*replay).hash, original);
}

// A play recorded through the recording path replays to the same state. The level has the
// balls resting on shelves, so it runs its whole length without ending.
TEST_F(ReplayTest, RecordedPlayReplaysToTheSameState) {
  TempDir dir;
  engine::Application::SetDataFolder(dir.path());
  // The play gets a resources folder of its own, so its level 1 can replace the game's, while
  // sprites and sounds are links to the real ones.
  std::filesystem::create_directories(dir.path() / "Resources/Json");
  for (const char* folder : {"Sprites", "Sounds"})
    std::filesystem::create_directory_symlink(kResources + "/" + folder, dir.path() / "Resources" / folder);
  LevelData level;
  level.levelNumber = 1;
  level.pinkBallPosition = {-1.5f, 2.5f};
  level.blueBallPosition = {1.5f, 2.5f};
  // Each shelf lies half a unit below the centre of the ball at the same x.
  for (float x : {-1.5f, 1.5f}) {
    ObstacleData shelf;
    shelf.id = "PlatformShort";
    shelf.position = {x, 2};
    level.listObstacleData.push_back(shelf);
  }
  ObstacleData floor;
  floor.id = "PlatformLong";
  floor.position = {0, -3};
  level.listObstacleData.push_back(floor);
  ASSERT_TRUE(LevelsResource::Write(dir.path() / "Resources/Json/LevelsData.json", {level}));
  engine::Resources::SetRoot(dir.path() / "Resources");

  std::vector<engine::PointerFrame> script;
  // 5 frames without a press, 31 held, 1 to let go and 60 to let things move make 97. The stroke
  // runs from (-1.5, 0.5) to (1.5, -0.1), where it is released.
  for (int i = 0; i < 5; ++i) script.push_back({false, WorldToScreen({0, 0})});
  for (int i = 0; i <= 30; ++i) script.push_back({true, WorldToScreen({-1.5f + i * 0.1f, 0.5f - i * 0.02f})});
  script.push_back({false, WorldToScreen({1.5f, -0.1f})});
  for (int i = 0; i < 60; ++i) script.push_back({false, WorldToScreen({1.5f, -0.1f})});
  const int frames = static_cast<int>(script.size());

  Replay recorded;
  recorded.level = 1;
  uint64_t live = 0;
  {
    // This engine lives only in the block, so it is gone before PlayReplay runs the saved file.
    engine::Engine e;
    e.AddSystem(engine::RenderSystem::CreateHeadless());
    RegisterGameScenes();
    // The recorder leaves out the one frame run before the script is attached, so recorded frame 0
    // is the script's first.
    e.AddSystem(std::make_unique<ReplayRecorder>(recorded, /*skipFrames=*/1));
    StartPlay(1);
    // Runs before the scripted source is set, so that it uses up none of the script.
    e.RunFrame(recorded.dt);
    e.GetOrAddSystem<engine::InputSystem>()->SetSource(std::make_unique<engine::ScriptedInput>(script));
    for (int i = 0; i < frames; ++i) e.RunFrame(recorded.dt);
    // Must be taken inside the block, while the engine and its bodies still exist.
    live = HashBodies();
  }
  ASSERT_EQ(static_cast<int>(recorded.frames.size()), frames);
  auto saved = recorded.Save((dir.path() / "play.json").string());
  ASSERT_TRUE(saved) << saved.error();
  auto loaded = Replay::Load((dir.path() / "play.json").string());
  ASSERT_TRUE(loaded) << loaded.error();
  // A separate data folder keeps what the recorded play stored away from the replay.
  engine::Application::SetDataFolder(dir.path() / "again");
  // The time limit is the recorded length, so the replay stops after the same 97 frames and its
  // hash is of the same moment as the live one.
  PlayResult replayed = PlayReplay(*loaded, {frames * loaded->dt, nullptr, ""});
  EXPECT_EQ(replayed.outcome, PlayResult::Outcome::Unfinished);
  EXPECT_EQ(replayed.frames, frames);
  EXPECT_EQ(replayed.hash, live);
}

TEST_F(ReplayTest, DamagedOrHostileFilesAreRefusedCleanly) {
  TempDir dir;
  std::string good = Replay{1, 1.0f / 60, "0.1.0", {{0, {1, 1}}}}.ToJson();
  std::string huge = "{\"format\":\"nimbrel-replay\",\"version\":1,\"level\":1,\"dt\":0.0166,\"frames\":[";
  // The loop includes kMaxFrames itself, so the file holds exactly one frame more than is allowed.
  for (size_t i = 0; i <= Replay::kMaxFrames; ++i) huge += i ? ",[0,1,1]" : "[0,1,1]";
  huge += "]}";
  struct Case {
    const char* name;
    std::string text;
    int exitCode;
  };
  // Exit code 3 means the replay was refused before play, be it for its text, its values or a
  // level that is not there. The last case is odd but well formed: it is played, and must end with
  // 2.
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() / 2), 3},
      {"empty", "", 3},
      {"not JSON", "\x89PNG\r\n\x1a\n\x00\x01garbage", 3},
      {"wrong format tag", "{\"format\":\"other\",\"version\":1}", 3},
      {"level is text", "{\"format\":\"nimbrel-replay\",\"version\":1,\"level\":\"one\",\"dt\":0.02,\"frames\":[]}", 3},
      {"frames is an object", "{\"format\":\"nimbrel-replay\",\"version\":1,\"level\":1,\"dt\":0.02,\"frames\":{}}", 3},
      {"frame of the wrong shape", "{\"format\":\"nimbrel-replay\",\"version\":1,\"level\":1,\"dt\":0.02,\"frames\":[[1,2]]}", 3},
      {"unknown flags", "{\"format\":\"nimbrel-replay\",\"version\":1,\"level\":1,\"dt\":0.02,\"frames\":[[99,2,3]]}", 3},
      {"absurd dt", "{\"format\":\"nimbrel-replay\",\"version\":1,\"level\":1,\"dt\":1e30,\"frames\":[]}", 3},
      {"too many frames", huge, 3},
      {"a level that does not exist", "{\"format\":\"nimbrel-replay\",\"version\":1,\"level\":99,\"dt\":0.02,\"frames\":[]}", 3},
      {"a release with no press, far off screen",
       "{\"format\":\"nimbrel-replay\",\"version\":1,\"level\":1,\"dt\":0.02,\"frames\":[[4,-90000,90000],[2,5e5,-5e5]]}", 2},
  };
  for (const Case& c : cases) {
    auto file = dir.path() / "replay.json";
    // The same file is overwritten for each case, and the stream has closed before the program
    // opens it.
    std::ofstream(file, std::ios::binary) << c.text;
    auto [code, out] = RunProgram("--headless --replay '" + file.string() + "' --seconds 3", (dir.path() / "data").string());
    EXPECT_EQ(code, c.exitCode) << c.name << ": " << out;
    if (c.exitCode == 3) {
      EXPECT_NE(out.find("error: cannot replay"), std::string::npos) << c.name << ": " << out;
    }
  }
  // A file that does not exist ends with the same code as one that cannot be read as a replay.
  auto [code, out] = RunProgram("--headless --replay /nonexistent/replay.json", (dir.path() / "data").string());
  EXPECT_EQ(code, 3) << out;
}

}  // namespace
