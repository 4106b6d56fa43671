// The game's program: a real window on the desktop, or headless frame by frame; plays a level
// by hand, records it, or replays a recorded play.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "app/data_folder.h"
#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "engine/platform/headless.h"
#include "engine/platform/resources.h"
#include "engine/platform/wall_clock.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "game/ads/test_ads.h"
#include "game/gameplay/game_manager.h"
#include "game/levels/editor_scene.h"
#include "game/levels/level_bake.h"
#include "game/levels/level_editor.h"
#include "game/levels/level_manager.h"
#include "game/levels/levels_resource.h"
#include "game/replay/play_session.h"
#include "game/replay/replay.h"
#include "game/replay/replay_input.h"
#include "game/replay/trace_printer.h"
#include "game/scenes/scenes.h"
#include "game/support/localization.h"
#include "game/version.h"

namespace {

// Exit codes of a replay: the outcome, or a file that could not be used. A run stopped by
// a signal exits 128 + the signal's number, as a shell reports a process it killed; the
// test builds give a sanitizer report 70 (see tools/sanitizer_exit_codes.cpp).
enum ReplayExit { kWon = 0, kLost = 1, kUnfinished = 2, kBadFile = 3 };
constexpr int kSignalExitBase = 128;

// A run that a signal stopped says so on stderr and exits 128 + the signal.
int ExitCode(int rc) {
  const int signal = engine::Application::quitSignal();
  if (!signal) return rc;
  std::fprintf(stderr, "nimbrel: stopped by signal %d\n", signal);
  return kSignalExitBase + signal;
}

// --seconds: a replay's time limit, from a hundredth of a second to a day.
std::string CheckSeconds(std::string& text) {
  char* end = nullptr;
  const double s = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !std::isfinite(s) || s < 0.01 || s > nimbrel::PlayOptions::kMaxSeconds)
    return "--seconds must be a number from 0.01 to 86400, not " + text;
  return {};
}

// A mistake on the command line is one line, not a screenful of usage. The checks below
// name their option themselves, which CLI11 would name again in front.
std::string OneLine(const CLI::App*, const CLI::Error& e) {
  std::string text = e.what();
  const size_t colon = text.find(": ");
  if (colon != std::string::npos && text.compare(colon + 2, colon, text, 0, colon) == 0) return "error: " + text.substr(colon + 2) + "\n";
  return "error: " + text + " (--help lists the options)\n";
}

// Whole-number options with a least value: the message names the option, as a player typed it.
CLI::Validator AtLeast(const std::string& option, int least) {
  return CLI::Validator(
      [option, least](std::string& text) -> std::string {
        char* end = nullptr;
        errno = 0;
        const long long n = std::strtoll(text.c_str(), &end, 10);
        if (end == text.c_str() || *end != '\0') return option + " must be a whole number, not " + text;
        if (n < least) return option + " must be " + std::to_string(least) + " or more";
        if (errno == ERANGE || n > std::numeric_limits<int>::max()) return option + " is too large: " + text;
        return {};
      },
      "");
}

// The scenes the game registers, asked of an engine of its own before anything opens.
bool IsGameScene(const std::string& name) {
  engine::Engine probe;
  nimbrel::RegisterGameScenes();
  return engine::SceneManager::IsRegistered(name);
}

// Empty when `level` is 0 (none asked for) or one of the game's; else what is wrong.
std::string MissingLevel(int level) {
  if (level == 0 || nimbrel::LevelsResource::Find(level)) return {};
  int last = 0;
  for (const nimbrel::LevelData& l : nimbrel::LevelsResource::Levels()) last = std::max(last, l.levelNumber);
  if (last == 0) return "level " + std::to_string(level) + " does not exist; the game has no levels";
  return "level " + std::to_string(level) + " does not exist; the game has levels 1\u2013" + std::to_string(last);
}

// The debug log of this run goes to the data folder; the last run's is kept beside it.
constexpr const char* kLogFile = "nimbrel.log";
void KeepLogIn(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::rename(folder / kLogFile, folder / (std::string(kLogFile) + ".previous"), ec);
  engine::Debug::SetLogFile((folder / kLogFile).string());
}

int RunHeadless(const std::string& scene, int level, int frames, const std::filesystem::path& screenshot) {
  engine::Engine e;
  e.AddSystem(engine::RenderSystem::CreateHeadless());
  nimbrel::RegisterGameScenes();
  if (level > 0) nimbrel::StartPlay(level);
  else engine::SceneManager::LoadScene(scene);
  engine::HeadlessDriver driver(e);
  for (int i = 0; i < frames && !engine::Application::quitRequested(); ++i) driver.RunFrame();
  int rc = 0;
  // The last frame's picture, as the window writes it; a run cut short has none.
  if (!screenshot.empty() && !engine::Application::quitSignal() &&
      !e.GetSystem<engine::RenderSystem>()->SaveScreenshot(screenshot))
    rc = 1;
  engine::Application::NotifyQuit();
  return rc;
}

int RunReplay(const std::string& file, int autoplayLevel, bool trace, std::optional<double> seconds,
              const std::string& screenshot, std::optional<Tolva::Desktop::TestAdsMode> ads) {
  auto replay = nimbrel::Replay::Load(file);
  if (!replay) {
    std::fprintf(stderr, "error: cannot replay %s: %s\n", file.c_str(), replay.error().c_str());
    return kBadFile;
  }
  if (autoplayLevel > 0) replay->level = autoplayLevel;
  if (ads) replay->ads = *ads;
  nimbrel::PlayOptions options;
  // A level plays on after its end: to --seconds when given, else to the replay's last frame.
  if (seconds) options.seconds = *seconds;
  options.runOn = seconds ? nimbrel::PlayOptions::RunOn::ToSeconds : nimbrel::PlayOptions::RunOn::ToLastFrame;
  options.trace = trace ? stdout : nullptr;
  options.screenshotPath = screenshot;
  nimbrel::PlayResult r = nimbrel::PlayReplay(*replay, options);
  using O = nimbrel::PlayResult::Outcome;
  if (replay->start == nimbrel::Replay::Start::FirstScene) {
    // A session: the last level's outcome, or unfinished when no level ended.
    const char* how = r.outcome == O::Won ? "the last level won" : r.outcome == O::Lost ? "the last level lost"
                                                                                        : "no level ended";
    std::printf("session: %lld frames, %.2f s of game time, %s%s\n", static_cast<long long>(r.frames), r.gameTime, how,
                r.interrupted ? " (interrupted)" : "");
    if (r.interrupted) return ExitCode(kUnfinished);
    return r.outcome == O::Won ? kWon : r.outcome == O::Lost ? kLost : kUnfinished;
  }
  if (r.interrupted) {
    std::printf("level %d: interrupted after %.2f s of game time\n", replay->level, r.gameTime);
    return ExitCode(kUnfinished);
  }
  if (!r.levelFound) {
    std::fprintf(stderr, "error: cannot replay %s: level %d does not exist\n", file.c_str(), replay->level);
    return kBadFile;
  }
  const char* how = r.outcome == O::Won ? "won" : r.outcome == O::Lost ? "lost" : "not finished";
  std::printf("level %d: %s in %.2f s of game time\n", replay->level, how, r.gameTime);
  return r.outcome == O::Won ? kWon : r.outcome == O::Lost ? kLost : kUnfinished;
}

// Records the player's input from the first frame of the play until the level ends, or the
// window closes first; a session from the first scene is recorded until the window closes.
struct Recording {
  std::string path;
  nimbrel::Replay replay;
  bool saved = false;
  engine::Subscription endSub;

  void Save() {
    if (saved) return;
    saved = true;
    if (auto written = replay.Save(path); !written)
      engine::Debug::LogError("The recording was not saved: {}", written.error());
    else engine::Debug::Log("Recorded {} frames to {}", replay.frames.size(), path);
  }
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Nimbrel: draw lines, bring the balls together."};
  app.failure_message(OneLine);
  bool headless = false, trace = false, verbose = false, editor = false, bake = false;
  int frames = -1, level = 0, autoplay = 0;
  double seconds = 20;
  std::string screenshot, replayFile, recordFile, dataDir, ads, lang, renderer = "auto";
  std::string scene = nimbrel::kFirstScene;
  app.add_flag("--headless", headless, "Run with no display and no sound, frame by frame");
  app.add_option("--frames", frames, "Frames to run (headless: 600 by default; windowed: until closed)")
      ->check(AtLeast("--frames", 0));
  app.add_option("--screenshot", screenshot, "Write the last frame as a PNG (1080 x 1920 headless; in a window, at the window's size)");
  app.add_option("--scene", scene, "Scene to start in");
  app.add_option("--level", level, "Start straight in this level")->check(AtLeast("--level", 1));
  app.add_flag("--editor", editor, "Open the level editor (\"EditorScene\") on the levels file beside the resources");
  app.add_flag("--bake", bake,
               "Headless: draw every level's thumbnail and hint picture from the levels file and the solutions, and "
               "play each solution (exit 0 only when every level has a winning one)");
  app.add_option("--record", recordFile,
                 "In the window: record the play to this replay file (with --level the level, else the whole session)");
  app.add_option("--replay", replayFile, "Headless: play this replay file (exit 0 won, 1 lost, 2 unfinished, 3 bad file, 128 + N stopped by signal N)");
  app.add_option("--autoplay", autoplay, "Headless: play this level's recorded solution")->check(AtLeast("--autoplay", 1));
  app.add_flag("--trace", trace, "Print a line for every game event: scene loads, dialogs, balances, SDK calls, toasts");
  CLI::Option* secondsOption =
      app.add_option("--seconds", seconds,
                     "Game time a replay may take (default 20); a level's replay plays on after its end until then")
          ->check(CLI::Validator(CheckSeconds, "0.01..86400"));
  app.add_option("--data-dir", dataDir,
                 "Keep the saved game in this folder (replays and autoplay otherwise use a fresh temporary one)");
  app.add_option("--ads", ads,
                 "What the test ads do: ready (all load), quiet (no interstitials), none (nothing loads), fail "
                 "(every show fails); a replay plays with the mode it was recorded in unless this is given")
      ->check(CLI::IsMember({"ready", "quiet", "none", "fail"}));
  app.add_option("--renderer", renderer,
                 "What draws the window: gpu, software, or auto (the GPU unless the OpenGL here draws on the CPU)")
      ->check(CLI::IsMember({"auto", "gpu", "software"}));
  app.add_option("--lang", lang, "Language to run in instead of the system's (en, zh, zh-Hans, zh-Hant, zh-TW, ...)");
  app.add_flag("--verbose", verbose,
               std::string("Print the debug log on the terminal too (it always goes to ") + kLogFile + " in the data folder)");
  CLI11_PARSE(app, argc, argv);
  engine::Debug::SetStderrLevel(verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
  std::optional<Tolva::Desktop::TestAdsMode> adsMode = Tolva::Desktop::ParseTestAdsMode(ads);
  if (adsMode) Tolva::Desktop::TestAds::SetMode(*adsMode);
  if (!lang.empty() && engine::Application::LanguageOfTag(lang) == engine::SystemLanguage::Unknown) {
    std::fprintf(stderr, "error: --lang %s is not a language of the game (en, zh-Hans, zh-Hant)\n", lang.c_str());
    return 1;
  }
  if (!lang.empty()) engine::Application::SetLanguage(lang);
  engine::Resources::SetProgramPath(argv[0]);
  if (!IsGameScene(scene)) {
    std::fprintf(stderr, "error: --scene %s is not a scene of the game\n", scene.c_str());
    return 1;
  }
  if (const std::string missing = MissingLevel(level); !missing.empty()) {
    std::fprintf(stderr, "error: %s\n", missing.c_str());
    return 1;
  }

  if (editor && (level > 0 || bake || autoplay > 0 || !replayFile.empty() || !recordFile.empty())) {
    std::fprintf(stderr, "error: --editor goes with no --level, --bake, --autoplay, --replay or --record\n");
    return 1;
  }
  if (editor) scene = nimbrel::kEditorScene;

  engine::Application::StopOnSignals();
  // The editor and the bake touch no saved game either: they work on the project's files.
  const bool replaying = autoplay > 0 || !replayFile.empty() || editor || bake;
  // A session is recorded on a fresh folder, as it will play back.
  const bool recordingSession = !recordFile.empty() && level == 0 && !headless && !replaying;
  if (recordingSession && !dataDir.empty()) {
    std::fprintf(stderr, "error: a session is recorded on a fresh data folder, as it replays; --data-dir cannot go with it\n");
    return 1;
  }
  // Replays and autoplay never touch the player's saved game unless --data-dir says so.
  auto dataFolder = (replaying || recordingSession) && dataDir.empty() ? nimbrel::DataFolder::Temporary()
                                                 : nimbrel::DataFolder::Claim(dataDir, !replaying && !headless);
  if (!dataFolder) return 1;  // the message is out
  KeepLogIn(engine::Application::persistentDataPath());

  if (editor || bake) {
    // The project folder holds Assets/_NimbrelGame/Resources; the editor writes there.
    nimbrel::LevelManager::projectFolder = engine::Resources::root().parent_path().parent_path().parent_path();
    // The checks run this same program, found as it was started (a link to it finds the
    // resources beside the link); started through PATH, it is the running file itself.
    std::error_code ec;
    const std::string self = argv[0];
    nimbrel::LevelEditor::checkProgram = self.find('/') == std::string::npos
                                             ? std::filesystem::read_symlink("/proc/self/exe", ec)
                                             : std::filesystem::absolute(self, ec);
  }
  if (bake) {
    engine::AudioDevice::UseSilentDriver();
    return ExitCode(nimbrel::BakeLevels(stdout));
  }

  if (autoplay > 0 || !replayFile.empty()) {
    engine::AudioDevice::UseSilentDriver();
    if (replayFile.empty()) replayFile = nimbrel::SolutionFile(autoplay).string();
    return RunReplay(replayFile, autoplay, trace, secondsOption->count() ? std::optional(seconds) : std::nullopt,
                     screenshot, adsMode);
  }
  // A replay's tracer prints these itself, numbered by its frames.
  nimbrel::TracePrinter tracer(trace ? stdout : nullptr, [] { return engine::Time::frameCount(); });
  if (headless) {
    engine::AudioDevice::UseSilentDriver();
    return ExitCode(RunHeadless(scene, level, frames < 0 ? 600 : frames, screenshot));
  }

  engine::WindowOptions options;
  options.firstScene = level > 0 ? "" : scene;
  options.frames = frames < 0 ? 0 : frames;
  options.screenshot = screenshot;
  options.renderer = renderer == "gpu"        ? engine::WindowRenderer::Gpu
                     : renderer == "software" ? engine::WindowRenderer::Software
                                              : engine::WindowRenderer::Auto;
  Recording recording;
  // The editor's tries are recorded as replays, frame by frame.
  if (editor) options.fixedDt = nimbrel::Replay{}.dt;
  if (!recordFile.empty()) {
    // A recording plays back frame by frame, so the window runs on the replay's frame time.
    recording.path = recordFile;
    recording.replay.gameVersion = nimbrel::GameVersion();
    recording.replay.ads = Tolva::Desktop::TestAds::mode();
    options.fixedDt = recording.replay.dt;
  }
  if (recordingSession) {
    // The wall clock moves with the game time from the moment the recording starts, as it
    // will when the session plays back.
    using namespace std::chrono;
    nimbrel::Replay& r = recording.replay;
    r.start = nimbrel::Replay::Start::FirstScene;
    r.language = std::string(nimbrel::Localization::CurrentLanguage());
    r.wallClockStart = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const auto start = engine::WallClock::TimePoint(milliseconds(r.wallClockStart));
    engine::WallClock::Set([start] {
      return start + duration_cast<engine::WallClock::TimePoint::duration>(duration<double>(engine::Time::timeAsDouble()));
    });
    options.firstScene = nimbrel::kFirstScene;
  }
  options.onStart = [&](engine::Engine& e) {
    nimbrel::RegisterGameScenes();
    if (level > 0) nimbrel::StartPlay(level);
    if (recording.path.empty()) return;
    // A level's input starts on the frame after the one that loads it; a session's at once.
    e.AddSystem(std::make_unique<nimbrel::ReplayRecorder>(recording.replay, level > 0 ? 1 : 0));
    if (level > 0) {
      recording.replay.level = level;
      recording.endSub = nimbrel::GameManager::GameEnded.Connect([&](bool, bool) { recording.Save(); });
    }
  };
  options.onEnd = [&](engine::Engine&) {
    if (recording.path.empty()) return;
    recording.endSub.Reset();
    recording.Save();
  };
  return ExitCode(engine::RunWindowed(options));
}
