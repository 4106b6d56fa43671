// The drawing step and whole plays, headless.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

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
// is drawn on the screen.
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
    float y = 4.5f - 0.05f * s;
    for (int i = 0; i < 6; ++i) script.push_back({true, WorldToScreen({-2.5f + s * 0.22f + i * 0.03f, y})});
    script.push_back({false, WorldToScreen({0, y})});
  }
  e.GetOrAddSystem<InputSystem>()->SetSource(std::make_unique<ScriptedInput>(script));
  for (size_t i = 0; i < script.size() + 120; ++i) e.RunFrame(dt);
}

// One new point of a stroke (a segment object, its collider and three ray casts) with 20
// finished strokes lying around. The frame's other work is measured alone and
// taken off, so the figure is the drawing step's share.
void BM_DrawingStepNewPoint(benchmark::State& state) {
  Setup();
  Engine e;
  const float dt = 1.0f / 60.0f;
  BuildWorldWithStrokes(e, dt);
  GameManager* gm = FindObjectOfType<GameManager>();

  InputSystem& input = *e.GetOrAddSystem<InputSystem>();
  input.Push({RawInputEvent::Kind::PointerDown, WorldToScreen({-2.7f, 4.8f})});
  e.RunFrame(dt);
  // Strokes across the top of the screen, one new point a frame and about 60 points each, as
  // a second of drawing makes; each one is removed once finished, so the world keeps 20.
  float x = -2.7f;
  for (auto _ : state) {
    x += 0.09f;
    if (x > 2.7f) {
      state.PauseTiming();
      input.Push({RawInputEvent::Kind::PointerUp, WorldToScreen({x, 4.8f})});
      e.RunFrame(dt);
      if (GameObject* last = gm->listLine.back().Get()) DestroyImmediate(last);
      gm->listLine.pop_back();
      x = -2.7f;
      input.Push({RawInputEvent::Kind::PointerDown, WorldToScreen({x, 4.8f})});
      e.RunFrame(dt);
      state.ResumeTiming();
    }
    input.Push({RawInputEvent::Kind::PointerMove, WorldToScreen({x, 4.8f})});
    e.RunFrame(dt);
  }
  state.counters["strokes"] = static_cast<double>(gm->listLine.size());
  state.SetLabel("one frame with a new point, 20+ finished strokes");
}
BENCHMARK(BM_DrawingStepNewPoint)->Unit(benchmark::kMicrosecond);

// The same frames with the pointer standing still: the frame without the drawing step's
// new point, to take off the figure above.
void BM_FrameWithoutNewPoint(benchmark::State& state) {
  Setup();
  Engine e;
  const float dt = 1.0f / 60.0f;
  BuildWorldWithStrokes(e, dt);
  for (auto _ : state) e.RunFrame(dt);
}
BENCHMARK(BM_FrameWithoutNewPoint)->Unit(benchmark::kMicrosecond);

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

// A whole autoplay of level 12, headless, as game seconds simulated per wall second.
void BM_AutoplayLevel12(benchmark::State& state) {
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
BENCHMARK(BM_AutoplayLevel12)->Unit(benchmark::kMillisecond);

}  // namespace
