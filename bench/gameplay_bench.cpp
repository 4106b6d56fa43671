// The drawing step and whole plays, headless.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/frame_times.h"
#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/platform/application.h"
#include "engine/platform/resources.h"
#include "engine/render/render_system.h"
#include "game/gameplay/game_manager.h"
#include "game/replay/play_session.h"
#include "game/replay/replay.h"
#include "game/replay/replay_input.h"
#include "game/replay/solution_sketch.h"
#include "game/scenes/scenes.h"

namespace {

using namespace engine;
using namespace nimbrel;

const std::string kSource = NIMBREL_BENCH_SOURCE_DIR;

void Setup() {
  Debug::SetStderrLevel(LogLevel::Error);
  AudioDevice::UseSilentDriver();
  Resources::SetRoot(kSource + "/Assets/_NimbrelGame/Resources");
  auto data = std::filesystem::temp_directory_path() / "nimbrel-bench";
  std::filesystem::remove_all(data);
  Application::SetDataFolder(data);
}

// A level number with no record: no balls to win or lose, so drawing never stops. Nothing
// is drawn on the screen until a benchmark asks for it.
void StartEmptyPlay(Engine& e, float dt) {
  auto renderer = RenderSystem::CreateHeadless();
  renderer->drawScreen = false;
  e.AddSystem(std::move(renderer));
  RegisterGameScenes();
  StartPlay(999);
  e.RunFrame(dt);
}

// A floor for the strokes to pile on, and 20 short strokes dropped onto it.
void BuildWorldWithStrokes(Engine& e, float dt) {
  StartEmptyPlay(e, dt);
  GameObject* floor = GameObject::Create("Floor");
  floor->transform.SetPosition({0, -4.5f, 0});
  floor->AddComponent<BoxCollider2D>()->SetSize({6, 0.5f});
  std::vector<PointerFrame> script;
  for (int s = 0; s < 20; ++s) {
    float y = -1.5f - 0.05f * s;
    for (int i = 0; i < 6; ++i) script.push_back({true, WorldToScreen({-2.5f + s * 0.22f + i * 0.03f, y})});
    script.push_back({false, WorldToScreen({0, y})});
  }
  e.GetOrAddSystem<InputSystem>()->SetSource(std::make_unique<ScriptedInput>(script));
  for (size_t i = 0; i < script.size() + 120; ++i) e.RunFrame(dt);
}

// Where the finger is at the k-th point of a stroke: a slow figure over the open middle of
// the screen, crossing itself (a stroke's own segments are off while it is drawn) and never
// twice at the same place, so every frame takes a point.
Vector2 Finger(int k) {
  const float t = 0.004f * static_cast<float>(k);
  return {2.3f * std::sin(t), 1.6f + 1.4f * std::sin(1.37f * t + 0.5f)};
}

// Grows a stroke to `length` points, one a frame, without drawing the screen (fast), then
// turns the drawing on or off as asked.
void GrowStroke(Engine& e, float dt, int length, bool drawn) {
  RenderSystem* rs = RenderSystem::Find();
  rs->drawScreen = false;
  e.GetOrAddSystem<InputSystem>()->Push({RawInputEvent::Kind::PointerDown, WorldToScreen(Finger(0))});
  e.RunFrame(dt);
  for (int k = 0; k < length; ++k) {
    e.GetOrAddSystem<InputSystem>()->Push({RawInputEvent::Kind::PointerMove, WorldToScreen(Finger(k))});
    e.RunFrame(dt);
  }
  rs->drawScreen = drawn;
}

// One frame in which the stroke being drawn, already range(0) points long, takes a new point:
// its segment object and collider, three ray casts, the line's new point, with 20 finished
// strokes lying around; range(1) = 1 draws the screen as a play does, 0 leaves it out to
// show the rest of the frame. BM_FrameWithoutNewPoint is the same frame with the finger
// standing still.
void BM_DrawingStepNewPoint(benchmark::State& state) {
  Setup();
  Engine e;
  const float dt = 1.0f / 60.0f;
  BuildWorldWithStrokes(e, dt);
  GameManager* gm = FindObjectOfType<GameManager>();
  const int length = static_cast<int>(state.range(0));
  GrowStroke(e, dt, length, state.range(1) == 1);
  int k = length;
  int64_t taken = 0;
  for (auto _ : state) {
    const size_t before = gm->listPoint.size();
    e.GetOrAddSystem<InputSystem>()->Push({RawInputEvent::Kind::PointerMove, WorldToScreen(Finger(k++))});
    e.RunFrame(dt);
    taken += static_cast<int64_t>(gm->listPoint.size() - before);
  }
  state.counters["points_per_frame"] = static_cast<double>(taken) / static_cast<double>(state.iterations());
  state.counters["finished_strokes"] = static_cast<double>(gm->listLine.size());
  state.SetLabel(std::string("a stroke of ") + std::to_string(length) + " points takes one more" +
                 (state.range(1) ? ", screen drawn" : ", screen not drawn"));
}
BENCHMARK(BM_DrawingStepNewPoint)
    ->Args({300, 0})->Args({1000, 0})->Args({5000, 0})->Iterations(300)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawingStepNewPoint)
    ->Args({300, 1})->Args({1000, 1})->Args({5000, 1})->Iterations(30)
    ->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutNewPoint(benchmark::State& state) {
  Setup();
  Engine e;
  const float dt = 1.0f / 60.0f;
  BuildWorldWithStrokes(e, dt);
  const int length = static_cast<int>(state.range(0));
  GrowStroke(e, dt, length, state.range(1) == 1);
  for (auto _ : state) e.RunFrame(dt);
  state.SetLabel(std::string("a held stroke of ") + std::to_string(length) + " points" +
                 (state.range(1) ? ", screen drawn" : ", screen not drawn"));
}
BENCHMARK(BM_FrameWithoutNewPoint)
    ->Args({300, 0})->Args({1000, 0})->Args({5000, 0})->Iterations(300)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithoutNewPoint)
    ->Args({300, 1})->Args({1000, 1})->Args({5000, 1})->Iterations(30)
    ->Unit(benchmark::kMicrosecond);

// Rows of 800 pixels across the top of the screen, 2 pixels apart: every point different,
// and nothing there for the rays to hit.
Vector2 PointerAt(int frame) {
  return {140.0f + static_cast<float>(frame % 800), 1860.0f - 2.0f * static_cast<float>(frame / 800)};
}

// One stroke held down for a long time: every frame the pointer stands somewhere new, so
// the drawing step takes a point, makes a segment and casts its rays. The drawing step's
// own cost must not grow with the points already taken (stroke_points_bench.cpp times the
// duplicate check alone).
void BM_HeldStroke(benchmark::State& state) {
  Setup();
  const int frames = static_cast<int>(state.range(0));
  const float dt = 1.0f / 60.0f;
  Engine e;
  StartEmptyPlay(e, dt);
  GameManager* gm = FindObjectOfType<GameManager>();
  InputSystem& input = *e.GetOrAddSystem<InputSystem>();
  size_t points = 0;
  for (auto _ : state) {
    input.Push({RawInputEvent::Kind::PointerDown, PointerAt(0)});
    e.RunFrame(dt);
    for (int f = 1; f <= frames; ++f) {
      input.Push({RawInputEvent::Kind::PointerMove, PointerAt(f)});
      e.RunFrame(dt);
    }
    points = gm->listPoint.size();
    state.PauseTiming();
    input.Push({RawInputEvent::Kind::PointerUp, PointerAt(frames)});
    e.RunFrame(dt);
    for (auto& line : gm->listLine)
      if (GameObject* o = line.Get()) DestroyImmediate(o);
    gm->listLine.clear();
    e.RunFrame(dt);
    state.ResumeTiming();
  }
  state.counters["points"] = static_cast<double>(points);
  state.counters["per_frame"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
  state.SetLabel("whole hold, the pointer somewhere new every frame");
}
BENCHMARK(BM_HeldStroke)->Arg(4000)->Arg(16000)->Arg(64000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A whole autoplay of level 12, headless and undrawn, as game seconds simulated per wall
// second: a batch figure (each play makes its engine, builds the level and writes its end
// picture), not the cost of a frame; BM_PlayFrameLevel12 is that.
void BM_AutoplayLevel12Batch(benchmark::State& state) {
  Setup();
  auto replay = Replay::Load(SolutionFile(12).string());
  if (!replay) {
    state.SkipWithError(replay.error().c_str());
    return;
  }
  double gameSeconds = 0;
  for (auto _ : state) {
    Application::SetDataFolder(std::filesystem::temp_directory_path() / "nimbrel-bench-12");
    PlayResult r = PlayReplay(*replay, {20, nullptr, ""});
    gameSeconds += r.frames * replay->dt;
  }
  state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoplayLevel12Batch)->Unit(benchmark::kMillisecond);

// A frame of play: level 12's recorded solution played frame by frame on the headless
// screen, drawn as a player would see it, each frame timed alone (the median, p99 and
// worst). Set-up, the level's load and the frames after its end are not counted; a play
// that ends starts again.
void BM_PlayFrameLevel12(benchmark::State& state) {
  Setup();
  auto replay = Replay::Load(SolutionFile(12).string());
  if (!replay) {
    state.SkipWithError(replay.error().c_str());
    return;
  }
  Engine e;
  e.AddSystem(RenderSystem::CreateHeadless());
  RegisterGameScenes();
  GameManager* gm = nullptr;
  auto start = [&] {
    StartPlay(replay->level);
    e.RunFrame(replay->dt);
    e.GetOrAddSystem<InputSystem>()->SetSource(std::make_unique<ReplayInput>(replay->frames));
    gm = FindObjectOfType<GameManager>();
  };
  start();
  if (!gm) {
    state.SkipWithError("level 12 did not load");
    return;
  }
  // A won level keeps its playing state, so the end is heard, not read off the state.
  bool ended = false;
  Subscription endSub = GameManager::GameEnded.Connect([&](bool, bool) { ended = true; });
  bench::FrameTimes times;
  int plays = 1;
  for (auto _ : state) {
    if (ended) {
      state.PauseTiming();
      ended = false;
      start();
      ++plays;
      state.ResumeTiming();
    }
    times.Begin();
    e.RunFrame(replay->dt);
    times.End();
  }
  times.Report(state);
  state.counters["plays"] = plays;
  state.SetLabel("level 12's solution, headless 1080 x 1920 screen drawn");
}
BENCHMARK(BM_PlayFrameLevel12)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
