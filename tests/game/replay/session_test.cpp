// Whole sessions: a recording from the first scene through the menus and dialogs, a level
// and back, replayed headless to the same trace in one process and in the program.
//
// The recorded sessions in the test data were made by SessionTest.RecordTheSessionOfTheTestData
// and RecordTheTwoLevelSessionOfTheTestData (run them with NIMBREL_RECORD_SESSION=1 to make
// them again after the screens change).

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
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
const std::filesystem::path kTwoLevels =
    std::filesystem::path(NIMBREL_SOURCE_DIR) / "tests/data/sessions/level1_next_level2.json";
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

TEST_F(SessionTest, TheRecordedSessionsReplayToTheSameTraceHereAndInTheProgram) {
  struct Case {
    std::filesystem::path file;
    std::vector<const char*> steps;  // what the session goes through, in order
  };
  const Case cases[] = {
      {kSession,
       {"scene load: MainScene", "scene shown: MainScene", "dialog shown: Setting", "dialog hidden: Setting",
        "SDK Exit()", "SDK event OnExitCancel", "scene load: LevelScene", "scene shown: LevelScene",
        "scene load: GameScene", "scene shown: GameScene", "toast \"Press again to exit\"", "GameEnded isWin=true", "coins: 110", "dialog shown: GameEnd",
        "end panel: won", "scene load: MainScene", "scene shown: MainScene"}},
      {kTwoLevels,
       {"scene load: LevelScene", "scene shown: LevelScene", "scene load: GameScene", "scene shown: GameScene",
        "GameEnded isWin=true isFirstWin=true", "coins: 110",
        "screen captured: 1080 x 1920, new texture", "end panel: won", "scene load: GameScene (single",
        "scene shown: GameScene", "hearts: 2", "hint shown, with its notice", "GameEnded isWin=true isFirstWin=true",
        "coins: 120", "screen captured: 1080 x 1920, same texture", "end panel: won"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.filename().string());
    auto session = Replay::Load(c.file.string());
    ASSERT_TRUE(session) << session.error();
    ASSERT_EQ(session->start, Replay::Start::FirstScene);
    PlayResult result;
    const std::string first = TraceOf(*session, &result);
    EXPECT_EQ(result.outcome, PlayResult::Outcome::Won);
    EXPECT_EQ(result.frames, static_cast<int64_t>(session->frames.size())) << "to its last frame";
    EXPECT_EQ(TraceOf(*session), first) << "again in the same process";

    auto [code, out] = RunProgram("--headless --replay " + c.file.string() + " --trace");
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(out.substr(0, out.rfind("session:")), first) << "in the program";

    size_t at = 0;
    for (const char* step : c.steps) {
      at = first.find(step, at);
      ASSERT_NE(at, std::string::npos) << "no \"" << step << "\" after the steps before it:\n" << first;
    }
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
// saw, as the window's recorder does, from the first scene on a fresh folder, in English,
// under the quiet test ads (the banner and the videos, no interstitial over the screens).
class SessionRecording {
 public:
  SessionRecording(const std::filesystem::path& dataFolder) {
    engine::Application::SetDataFolder(dataFolder);
    session.start = Replay::Start::FirstScene;
    session.gameVersion = "0.1.0";
    session.language = "en";
    session.wallClockStart = 1'767'268'800'000;  // 2026-01-01 12:00 UTC
    session.ads = Tolva::Desktop::TestAdsMode::Quiet;
    Tolva::Desktop::TestAds::SetMode(session.ads);
    engine::Application::SetLanguage("en");
    const auto start = engine::WallClock::TimePoint(std::chrono::milliseconds(session.wallClockStart));
    engine::WallClock::Set([start] {
      return start + std::chrono::duration_cast<engine::WallClock::TimePoint::duration>(
                         std::chrono::duration<double>(engine::Time::timeAsDouble()));
    });
    engine_ = std::make_unique<engine::Engine>();
    engine_->AddSystem(engine::RenderSystem::CreateHeadless());
    RegisterGameScenes();
    engine_->AddSystem(std::make_unique<ReplayRecorder>(session));
    input_ = engine_->GetOrAddSystem<engine::InputSystem>();
    engine::SceneManager::LoadScene(kFirstScene);
  }
  ~SessionRecording() {
    engine_.reset();
    engine::WallClock::Set({});
    engine::Application::SetLanguage("");
    Tolva::Desktop::TestAds::SetMode(Tolva::Desktop::TestAdsMode::Ready);
  }

  void Run(int frames) {
    script_.resize(script_.size() + frames, {false, script_.empty() ? engine::Vector2{540, 960} : script_.back().position});
  }
  void Back() { script_.push_back({false, script_.back().position, true}); }
  void Flush() {
    input_->SetSource(std::make_unique<engine::ScriptedInput>(script_));
    for (size_t i = 0; i < script_.size(); ++i) engine_->RunFrame(session.dt);
    script_.clear();
  }
  // Plays what is scripted, then a tap on the middle of the active control of that name.
  void Tap(const char* name) {
    Flush();
    engine::GameObject* target = engine::Find(name);
    ASSERT_NE(target, nullptr) << name;
    engine::Canvas::ForceUpdateCanvases();
    const engine::Vector2 at = engine::RectTransform::Of(*target).worldRect().center();
    script_.push_back({true, at});
    script_.push_back({true, at});
    script_.push_back({false, at});
  }
  // Plays what is scripted and idles until `done`, a frame at a time.
  void RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
    Flush();
    for (int i = 0; i < maxFrames && !done(); ++i) {
      Run(1);
      Flush();
    }
    ASSERT_TRUE(done());
  }
  // Play, then level 1 through the level selection.
  void PlayLevelOne() {
    Tap("Play");
    Run(40);
    Tap("LevelPack");  // pack 1, then its level 1
    Run(10);
    Tap("Level1");
  }
  // The level's recorded solution, as a player draws it.
  void DrawSolution(int level) {
    auto solution = Replay::Load(SolutionFile(level).string());
    ASSERT_TRUE(solution) << solution.error();
    for (const ReplayFrame& f : solution->frames)
      script_.push_back({(f.flags & (ReplayFrame::kPressed | ReplayFrame::kHeld)) != 0, f.position});
  }
  void Save(const std::filesystem::path& file) {
    Flush();
    ASSERT_TRUE(session.Save(file.string()));
  }

  Replay session;

 private:
  std::unique_ptr<engine::Engine> engine_;
  engine::InputSystem* input_ = nullptr;
  std::vector<engine::PointerFrame> script_;
};

bool ShownAndSettled(const char* scene) {
  engine::GameObject* loading = UIManager::Instance ? UIManager::Instance->loading.Get() : nullptr;
  return engine::SceneManager::GetActiveScene().name == scene && !(loading && loading->activeInHierarchy());
}

TEST_F(SessionTest, RecordTheSessionOfTheTestData) {
  if (!std::getenv("NIMBREL_RECORD_SESSION")) GTEST_SKIP() << "set NIMBREL_RECORD_SESSION=1 to record it again";
  TempDir dir;
  SessionRecording r(dir.path());
  r.Run(90);  // the splash and the overlay
  r.Tap("SettingsButton");
  r.Run(30);
  r.Tap("Close");
  r.Run(20);
  r.Back();  // the menu's back key: the exit question
  r.Run(30);
  r.Tap("No");
  r.Run(20);
  r.PlayLevelOne();
  r.Run(30);
  r.Back();  // the game's back key: the message
  r.Run(10);
  r.DrawSolution(1);
  r.Run(240);  // the win, its reward and the end panel
  r.Tap("HomeButton");
  r.Run(40);
  r.Save(kSession);
}

TEST_F(SessionTest, RecordTheTwoLevelSessionOfTheTestData) {
  if (!std::getenv("NIMBREL_RECORD_SESSION")) GTEST_SKIP() << "set NIMBREL_RECORD_SESSION=1 to record it again";
  TempDir dir;
  SessionRecording r(dir.path());
  r.Run(90);
  r.PlayLevelOne();
  r.RunUntil([] { return ShownAndSettled(kGameScene); });
  r.DrawSolution(1);
  r.RunUntil([] { return engine::Find("NextButton") != nullptr; });
  r.Run(20);
  r.Tap("NextButton");
  r.Run(2);
  r.RunUntil([] { return ShownAndSettled(kGameScene) && engine::Find("HintButton"); });
  // Level 2 with its hint: the notice of a fresh installation, closed, then the drawing.
  r.Tap("HintButton");
  r.Run(30);
  r.Tap("HintAlertOK");
  r.Run(30);
  r.DrawSolution(2);
  r.Run(120);  // the win and the end panel
  r.Save(kTwoLevels);
}

}  // namespace
