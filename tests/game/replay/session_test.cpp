// Whole sessions: a recording from the first scene through the menus and dialogs, a level
// and back, replayed headless to the same trace in one process and in the program.
//
// The recorded session in the test data was made by SessionTest.RecordTheSessionOfTheTestData
// (run it with NIMBREL_RECORD_SESSION=1 to make it again after the screens change).

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/application.h"
#include "engine/platform/resources.h"
#include "engine/platform/wall_clock.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/test_ads.h"
#include "game/replay/play_session.h"
#include "game/replay/replay.h"
#include "game/replay/replay_input.h"
#include "game/scenes/scenes.h"
#include "game/screens/ui_manager.h"
#include "tests/support/engine_fixture.h"

using namespace nimbrel;
using nimbrel::testing::TempDir;

namespace {

const std::filesystem::path kSession =
    std::filesystem::path(NIMBREL_SOURCE_DIR) / "tests/data/sessions/menu_level1_menu.json";
const std::string kResources = std::string(NIMBREL_SOURCE_DIR) + "/Assets/_NimbrelGame/Resources";

std::pair<int, std::string> RunProgram(const std::string& args, const std::string& environment = "") {
  const std::string cmd = environment + NIMBREL_BINARY + " " + args + " 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 512> buf;
  while (fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
  const int status = pclose(pipe.release());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// The trace of a play in this process, on a fresh data folder.
std::string TraceOf(const Replay& replay, PlayResult* result = nullptr) {
  TempDir dir;
  engine::Application::SetDataFolder(dir.path());
  std::FILE* out = std::tmpfile();
  PlayOptions options;
  options.trace = out;
  PlayResult r = PlayReplay(replay, options);
  if (result) *result = r;
  std::rewind(out);
  std::string text;
  std::array<char, 512> buf;
  while (std::fgets(buf.data(), buf.size(), out)) text += buf.data();
  std::fclose(out);
  return text;
}

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() { engine::Resources::SetRoot(kResources); }
};

TEST_F(SessionTest, ASessionFileKeepsWhereItStartsItsLanguageAndItsClock) {
  Replay r;
  r.start = Replay::Start::FirstScene;
  r.language = "zh-Hant";
  r.wallClockStart = 1'767'268'800'000;
  r.gameVersion = "0.1.0";
  r.frames = {{ReplayFrame::kBack, {1, 2}}, {ReplayFrame::kPressed | ReplayFrame::kHeld, {540, 960}}};
  auto back = Replay::Parse(r.ToJson());
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->start, Replay::Start::FirstScene);
  EXPECT_EQ(back->language, "zh-Hant");
  EXPECT_EQ(back->wallClockStart, r.wallClockStart);
  EXPECT_EQ(back->frames, r.frames);

  struct Case {
    const char* name;
    const char* text;
    bool parses;
  };
  const Case cases[] = {
      {"version 1, a level", R"({"format":"nimbrel-replay","version":1,"level":2,"dt":0.02,"frames":[[7,1,1]]})", true},
      {"version 1 has no back key", R"({"format":"nimbrel-replay","version":1,"level":2,"dt":0.02,"frames":[[8,1,1]]})",
       false},
      {"version 2, a level", R"({"format":"nimbrel-replay","version":2,"start":"level","level":2,"dt":0.02,"frames":[]})",
       true},
      {"a session without its clock",
       R"({"format":"nimbrel-replay","version":2,"start":"first scene","level":0,"lang":"en","dt":0.02,"frames":[]})",
       false},
      {"an unknown start", R"({"format":"nimbrel-replay","version":2,"start":"menu","level":0,"dt":0.02,"frames":[]})",
       false},
      {"a later version", R"({"format":"nimbrel-replay","version":3,"level":1,"dt":0.02,"frames":[]})", false},
  };
  for (const Case& c : cases) EXPECT_EQ(static_cast<bool>(Replay::Parse(c.text)), c.parses) << c.name;
}

TEST_F(SessionTest, TheRecordedSessionReplaysToTheSameTraceHereAndInTheProgram) {
  auto session = Replay::Load(kSession.string());
  ASSERT_TRUE(session) << session.error();
  ASSERT_EQ(session->start, Replay::Start::FirstScene);
  PlayResult result;
  const std::string first = TraceOf(*session, &result);
  EXPECT_EQ(result.outcome, PlayResult::Outcome::Won);
  EXPECT_EQ(result.frames, static_cast<int64_t>(session->frames.size())) << "to its last frame";
  EXPECT_EQ(TraceOf(*session), first) << "again in the same process";

  auto [code, out] = RunProgram("--headless --replay " + kSession.string() + " --trace");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out.substr(0, out.rfind("session:")), first) << "in the program";

  // What the session went through, in order.
  const char* steps[] = {
      "scene load: MainScene", "scene shown: MainScene", "dialog shown: Setting", "dialog hidden: Setting",
      "SDK Exit()",            "SDK event OnExitCancel",             "scene load: LevelScene", "scene shown: LevelScene",
      "scene load: GameScene", "scene shown: GameScene",
      "toast \"Press again to exit\"", "GameEnded isWin=true", "coins: 110",   "scene load: MainScene",
      "scene shown: MainScene",
  };
  size_t at = 0;
  for (const char* step : steps) {
    at = first.find(step, at);
    ASSERT_NE(at, std::string::npos) << "no \"" << step << "\" after the steps before it:\n" << first;
  }
}

TEST_F(SessionTest, ASessionWithNoLevelEndedExitsTwo) {
  auto session = Replay::Load(kSession.string());
  ASSERT_TRUE(session) << session.error();
  session->frames.resize(200);  // the menu only
  TempDir dir;
  ASSERT_TRUE(session->Save((dir.path() / "short.json").string()));
  auto [code, out] = RunProgram("--headless --replay " + (dir.path() / "short.json").string());
  EXPECT_EQ(code, 2) << out;
  EXPECT_NE(out.find("no level ended"), std::string::npos) << out;
}

TEST_F(SessionTest, TheWindowRecordsASessionFromTheFirstFrameOnAFreshFolder) {
  TempDir dir;
  const std::string file = (dir.path() / "session.json").string();
  // The window's video drivers keep a little memory to the end, as the window tests know.
  auto [code, out] =
      RunProgram("--frames 90 --lang zh-TW --ads none --record " + file, "ASAN_OPTIONS=detect_leaks=0 ");
  ASSERT_EQ(code, 0) << out;
  auto session = Replay::Load(file);
  ASSERT_TRUE(session) << session.error();
  EXPECT_EQ(session->start, Replay::Start::FirstScene);
  EXPECT_EQ(session->frames.size(), 91u) << "and the frame that takes the close";
  EXPECT_EQ(session->language, "zh-Hant");
  EXPECT_EQ(session->ads, Tolva::Desktop::TestAdsMode::None);
  EXPECT_GT(session->wallClockStart, 1'700'000'000'000);
  auto replayed = RunProgram("--headless --replay " + file);
  EXPECT_EQ(replayed.first, 2) << "no level ended: " << replayed.second;

  auto refused = RunProgram("--frames 5 --record " + file + " --data-dir " + (dir.path() / "d").string() + " 2>&1");
  EXPECT_EQ(refused.first, 1);
}

// Drives the real screens with taps on named controls and records what the input system
// saw, as the window's recorder does.
TEST_F(SessionTest, RecordTheSessionOfTheTestData) {
  if (!std::getenv("NIMBREL_RECORD_SESSION")) GTEST_SKIP() << "set NIMBREL_RECORD_SESSION=1 to record it again";
  TempDir dir;
  engine::Application::SetDataFolder(dir.path());
  Replay session;
  session.start = Replay::Start::FirstScene;
  session.gameVersion = "0.1.0";
  session.language = "en";
  session.wallClockStart = 1'767'268'800'000;  // 2026-01-01 12:00 UTC
  // The banner and the videos, but no interstitial over the screens.
  session.ads = Tolva::Desktop::TestAdsMode::Quiet;
  Tolva::Desktop::TestAds::SetMode(session.ads);
  engine::Application::SetLanguage("en");
  const auto start = engine::WallClock::TimePoint(std::chrono::milliseconds(session.wallClockStart));
  engine::WallClock::Set([start] {
    return start + std::chrono::duration_cast<engine::WallClock::TimePoint::duration>(
                       std::chrono::duration<double>(engine::Time::timeAsDouble()));
  });
  {
    engine::Engine e;
    e.AddSystem(engine::RenderSystem::CreateHeadless());
    RegisterGameScenes();
    e.AddSystem(std::make_unique<ReplayRecorder>(session));
    auto* input = e.GetOrAddSystem<engine::InputSystem>();
    std::vector<engine::PointerFrame> script;
    auto run = [&](int frames) {
      script.resize(script.size() + frames, {false, script.empty() ? engine::Vector2{540, 960} : script.back().position});
    };
    auto flush = [&] {
      input->SetSource(std::make_unique<engine::ScriptedInput>(script));
      for (size_t i = 0; i < script.size(); ++i) e.RunFrame(session.dt);
      script.clear();
    };
    auto tap = [&](const char* name) {
      engine::GameObject* target = engine::Find(name);
      ASSERT_NE(target, nullptr) << name;
      engine::Canvas::ForceUpdateCanvases();
      const engine::Vector2 at = engine::RectTransform::Of(*target).worldRect().center();
      script.push_back({true, at});
      script.push_back({true, at});
      script.push_back({false, at});
    };
    engine::SceneManager::LoadScene(kFirstScene);
    run(90);  // the splash and the overlay
    flush();
    tap("SettingsButton");
    run(30);
    flush();
    tap("Close");
    run(20);
    script.push_back({false, script.back().position, true});  // the menu's back key: the exit question
    run(30);
    flush();
    tap("No");
    run(20);
    flush();
    tap("Play");
    run(40);
    flush();
    tap("LevelPack");  // pack 1, then its level 1
    run(10);
    flush();
    tap("Level1");
    run(30);
    script.push_back({false, script.back().position, true});  // the game's back key: the message
    run(10);
    flush();
    // Level 1's recorded solution, as a player draws it.
    auto solution = Replay::Load(SolutionFile(1).string());
    ASSERT_TRUE(solution) << solution.error();
    for (const ReplayFrame& f : solution->frames)
      script.push_back({(f.flags & (ReplayFrame::kPressed | ReplayFrame::kHeld)) != 0, f.position});
    run(240);  // the win and its reward
    flush();
    tap("Home");
    run(40);
    flush();
  }
  engine::WallClock::Set({});
  engine::Application::SetLanguage("");
  Tolva::Desktop::TestAds::SetMode(Tolva::Desktop::TestAdsMode::Ready);
  ASSERT_TRUE(session.Save(kSession.string()));
}

}  // namespace
