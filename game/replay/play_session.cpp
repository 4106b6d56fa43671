#include "game/replay/play_session.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/platform/application.h"
#include "engine/platform/wall_clock.h"
#include "engine/render/render_system.h"
#include "game/ads/test_ads.h"
#include "game/economy/coin_manager.h"
#include "game/economy/coins_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/replay/replay_input.h"
#include "game/replay/trace_printer.h"
#include "game/scenes/scenes.h"
#include "game/sdk/sdk_trace.h"

namespace nimbrel {

using namespace engine;

void StartPlay(int level) {
  GameManager::levelLoaded = level;
  BuildPersistentComponents({.checkOfflineReward = false});
  SceneManager::LoadScene(kGameScene);
}

uint64_t HashBodies() {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      h ^= (bits >> (8 * i)) & 0xff;
      h *= 1099511628211ull;
    }
  };
  for (Component* c : Engine::Get().components()) {
    if (!dynamic_cast<RigidBody2D*>(c)) continue;
    const Transform& t = c->transform();
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    mix(p.x);
    mix(p.y);
    mix(q.z);
    mix(q.w);
  }
  return h;
}

namespace {

// A whole session from the first scene: every recorded frame is played, in the language
// and from the wall-clock time it was recorded at; the outcome is the last level's.
void PlaySession(Engine& engine, const Replay& replay, const PlayOptions& options, PlayResult& result) {
  int64_t frame = 0;
  TracePrinter tracer(options.trace, [&] { return frame; });
  Subscription endSub = GameManager::GameEnded.Connect([&](bool isWin, bool) {
    result.outcome = isWin ? PlayResult::Outcome::Won : PlayResult::Outcome::Lost;
  });
  struct Scope {
    explicit Scope(const Replay& r) {
      const auto start = WallClock::TimePoint(std::chrono::milliseconds(r.wallClockStart));
      WallClock::Set([start] {
        return start + std::chrono::duration_cast<WallClock::TimePoint::duration>(
                           std::chrono::duration<double>(Time::timeAsDouble()));
      });
      Application::SetLanguage(r.language);
    }
    ~Scope() {
      WallClock::Set({});
      Application::SetLanguage("");
    }
  } scope(replay);
  result.levelFound = true;
  engine.GetOrAddSystem<InputSystem>()->SetSource(std::make_unique<ReplayInput>(replay.frames));
  SceneManager::LoadScene(kFirstScene);
  const int64_t frames = static_cast<int64_t>(replay.frames.size());
  while (frame < frames && !Application::quitRequested()) {
    ++frame;
    engine.RunFrame(replay.dt);
  }
  result.frames = frame;
  result.gameTime = static_cast<double>(frame) * replay.dt;
  // The session's own Exit ends it as the program would end; a signal cuts it short.
  if (Application::quitSignal()) result.interrupted = true;
  if (Application::quitRequested()) Application::NotifyQuit();
  result.hash = HashBodies();
  tracer.Line("end: bodies hash %016llx", static_cast<unsigned long long>(result.hash));
}

}  // namespace

PlayResult PlayReplay(const Replay& replay, const PlayOptions& options) {
  PlayResult result;
  // The ads do what they did while the play was recorded, for this play only.
  struct AdsModeScope {
    Tolva::Desktop::TestAdsMode outer = Tolva::Desktop::TestAds::mode();
    explicit AdsModeScope(Tolva::Desktop::TestAdsMode mode) { Tolva::Desktop::TestAds::SetMode(mode); }
    ~AdsModeScope() { Tolva::Desktop::TestAds::SetMode(outer); }
  } adsMode(replay.ads);
  Engine engine;
  auto renderer = RenderSystem::CreateHeadless();
  // The screen is drawn only when a picture of it was asked for.
  renderer->drawScreen = !options.screenshotPath.empty();
  engine.AddSystem(std::move(renderer));
  RegisterGameScenes();
  if (replay.start == Replay::Start::FirstScene) {
    PlaySession(engine, replay, options, result);
    if (!options.screenshotPath.empty())
      if (RenderSystem* rs = RenderSystem::Find()) rs->SaveScreenshot(options.screenshotPath);
    return result;
  }

  int64_t frame = 0;
  TracePrinter tracer(options.trace, [&] { return frame; });
  bool ended = false;
  Subscription endSub = GameManager::GameEnded.Connect([&](bool isWin, bool) {
    if (ended) return;
    ended = true;
    result.outcome = isWin ? PlayResult::Outcome::Won : PlayResult::Outcome::Lost;
    result.gameTime = static_cast<double>(result.frames) * replay.dt;
  });
  bool pictureDone = false;
  Subscription pictureSub = GameManager::ScreenshotWritten.Connect([&](const std::string& name, int, int) {
    result.picture = name;
    pictureDone = true;
  });

  StartPlay(replay.level);
  engine.RunFrame(replay.dt);  // loads the scene; the controller starts and builds the level
  GameManager* controller = FindObjectOfType<GameManager>();
  // The controller leaves Prepare once it has built the level, even when the level ends in
  // that same first frame.
  result.levelFound = controller && controller->gameState() != GameState::Prepare;

  engine.GetOrAddSystem<engine::InputSystem>()->SetSource(std::make_unique<ReplayInput>(replay.frames));
  const double seconds = options.seconds > 0 ? std::min(options.seconds, PlayOptions::kMaxSeconds) : 0;
  const int64_t maxFrames = static_cast<int64_t>(seconds / replay.dt + 0.5);
  int afterEnd = 0;
  // After the end, the picture takes a few frames; a picture that cannot be written still
  // lets the play finish.
  auto over = [&] { return result.frames >= maxFrames || (ended && (pictureDone || afterEnd > 10)); };
  auto runOn = [&] {
    switch (options.runOn) {
      case PlayOptions::RunOn::No: return false;
      case PlayOptions::RunOn::ToLastFrame: return frame < static_cast<int64_t>(replay.frames.size());
      case PlayOptions::RunOn::ToSeconds: return frame < maxFrames;
    }
    return false;
  };
  bool done = false;
  // The hash is printed when it is taken, in its frame's place among the lines.
  auto hash = [&] {
    done = true;
    result.hash = HashBodies();
    tracer.Line("end: bodies hash %016llx", static_cast<unsigned long long>(result.hash));
  };
  auto finish = [&] {
    if (!done && over()) hash();
    return done;
  };
  while (!Application::quitRequested()) {
    if (finish() && !runOn()) break;
    frame = done ? frame + 1 : ++result.frames;
    engine.RunFrame(replay.dt);
    if (ended) ++afterEnd;
  }
  finish();
  if (Application::quitRequested()) {
    result.interrupted = !done || Application::quitSignal() != 0;
    Application::NotifyQuit();
  }
  if (!done) hash();
  if (!ended) result.gameTime = static_cast<double>(result.frames) * replay.dt;

  if (!options.screenshotPath.empty())
    if (RenderSystem* rs = RenderSystem::Find()) rs->SaveScreenshot(options.screenshotPath);
  return result;
}

}  // namespace nimbrel
