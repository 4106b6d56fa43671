#include "game/replay/play_session.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/platform/application.h"
#include "engine/render/render_system.h"
#include "game/ads/test_ads.h"
#include "game/economy/coin_manager.h"
#include "game/economy/coins_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/replay/replay_input.h"
#include "game/scenes/scenes.h"
#include "game/sdk/sdk_trace.h"

namespace nimbrel {

using namespace engine;

namespace {

const char* StateName(GameState s) {
  switch (s) {
    case GameState::Prepare: return "Prepare";
    case GameState::Playing: return "Playing";
    case GameState::Paused: return "Paused";
    case GameState::PreGameOver: return "PreGameOver";
    case GameState::GameOver: return "GameOver";
  }
  return "?";
}

// Prints the game's events while it lives; every line starts with the frame number.
class Tracer {
 public:
  explicit Tracer(std::FILE* out) : out_(out) {
    if (!out_) return;
    subs_.push_back(GameManager::GameStateChanged.Connect([this](GameState now, GameState old) {
      Line("GameStateChanged %s -> %s", StateName(old), StateName(now));
    }));
    subs_.push_back(GameManager::GameEnded.Connect([this](bool isWin, bool isFirstWin) {
      Line("GameEnded isWin=%s isFirstWin=%s", isWin ? "true" : "false", isFirstWin ? "true" : "false");
    }));
    subs_.push_back(GameManager::StrokeFinished.Connect([this](const char* how, int points, int segments) {
      Line("stroke finished: %s, %d points, %d segments", how, points, segments);
    }));
    subs_.push_back(GameManager::BallsReleased.Connect([this] { Line("balls released"); }));
    subs_.push_back(GameManager::ScreenshotWritten.Connect([this](const std::string& name, int w, int h) {
      Line("end picture written: %s, %d x %d", name.c_str(), w, h);
    }));
    subs_.push_back(CoinsManager::CoinsUpdated.Connect([this](int v) { Line("coins: %d", v); }));
    subs_.push_back(Corbel::CoinManager::CoinsUpdated.Connect([this](int v) { Line("hearts: %d", v); }));
    subs_.push_back(Tolva::Utils::SdkTrace::Line.Connect([this](const std::string& l) { Line(l.c_str()); }));
  }
  Tracer(const Tracer&) = delete;
  Tracer& operator=(const Tracer&) = delete;

  template <typename... A> void Line(const char* fmt, A... args) {
    if (!out_) return;
    std::fprintf(out_, "frame %lld: ", static_cast<long long>(frame));
    std::fprintf(out_, fmt, args...);
    std::fputc('\n', out_);
  }
  void Line(const char* text) { Line("%s", text); }

  int64_t frame = 0;

 private:
  std::FILE* out_;
  std::vector<Subscription> subs_;
};

}  // namespace

void StartPlay(int level) {
  GameManager::levelLoaded = level;
  BuildPersistentComponents();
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

  Tracer tracer(options.trace);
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
  while (!over() && !Application::quitRequested()) {
    ++result.frames;
    tracer.frame = result.frames;
    engine.RunFrame(replay.dt);
    if (ended) ++afterEnd;
  }
  if (!over()) {
    result.interrupted = true;
    Application::NotifyQuit();
  }
  if (!ended) result.gameTime = static_cast<double>(result.frames) * replay.dt;
  result.hash = HashBodies();
  tracer.Line("end: bodies hash %016llx", static_cast<unsigned long long>(result.hash));

  if (!options.screenshotPath.empty())
    if (RenderSystem* rs = RenderSystem::Find()) rs->SaveScreenshot(options.screenshotPath);
  return result;
}

}  // namespace nimbrel
