// A frame of play as the player sees it: the bench copy of level 7 with a 300-point stroke
// held on it, in a 540 × 960 window with the renderer the game picks (BM_LevelFrame), with
// the GPU renderer forced (BM_LevelFrameGpu: on a software OpenGL, what the window cost
// before it drew on the CPU itself), and on the headless screen (BM_LevelFrameHeadless). Each frame is timed alone, in process CPU time (a software GL
// rasteriser works on threads of its own) and wall time, and the median and the 99th
// percentile are reported; the mean is the usual Time column.
//
// The window needs a display: `make bench` runs BM_LevelFrame under xvfb-run with Mesa's
// software GL on one thread (LP_NUM_THREADS=1). Without a display it skips.
// NIMBREL_FRAME_SHOT=file.png writes the held frame, as shown, to that file.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/bench_level.h"
#include "bench/frame_times.h"
#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/resources.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "game/gameplay/game_manager.h"
#include "game/levels/levels_resource.h"
#include "game/replay/play_session.h"
#include "game/replay/solution_sketch.h"
#include "game/scenes/scenes.h"

namespace {

using namespace engine;
using namespace nimbrel;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kStrokePoints = 300;


// Three waves across the upper screen, clear of the level's pieces and its top bar.
Vector2 StrokePoint(int i) {
  const float f = static_cast<float>(i) / (kStrokePoints - 1);
  return {-2.4f + 4.8f * f, 2.2f + 0.9f * std::sin(f * 6 * Mathf::PI)};
}


void LevelFrame(benchmark::State& state, bool window, WindowRenderer renderer = WindowRenderer::Auto) {
  Debug::SetStderrLevel(LogLevel::Error);
  AudioDevice::UseSilentDriver();
  Resources::SetRoot(bench::BenchResources());
  LevelsResource::Invalidate();
  const auto data = std::filesystem::temp_directory_path() / "nimbrel-bench-frame";
  std::filesystem::remove_all(data);
  Application::SetDataFolder(data);

  Engine e;
  if (window) {
    WindowOptions options;
    options.title = "Nimbrel level frame";
    options.renderer = renderer;
    if (!OpenWindow(e, options)) {
      state.SkipWithError("no display to open a window on (run it under xvfb-run)");
      return;
    }
  } else {
    e.AddSystem(RenderSystem::CreateHeadless());
  }
  RegisterGameScenes();
  StartPlay(bench::kBenchLevel);
  for (int i = 0; i < 3; ++i) e.RunFrame(kDt);
  GameManager* gm = FindObjectOfType<GameManager>();
  if (!gm) {
    state.SkipWithError("the bench level did not load");
    return;
  }

  InputSystem& input = *e.GetOrAddSystem<InputSystem>();
  input.Push({RawInputEvent::Kind::PointerDown, WorldToScreen(StrokePoint(0))});
  e.RunFrame(kDt);
  for (int i = 0; i < kStrokePoints; ++i) {
    input.Push({RawInputEvent::Kind::PointerMove, WorldToScreen(StrokePoint(i))});
    e.RunFrame(kDt);
  }
  // The finger stays down: the stroke is held, nothing moves, every frame draws the same.
  bench::FrameTimes times;
  for (auto _ : state) {
    times.Begin();
    e.RunFrame(kDt);
    times.End();
  }
  // NIMBREL_FRAME_SHOT=file.png: the held frame as a picture, to look at the stroke.
  if (const char* shot = std::getenv("NIMBREL_FRAME_SHOT"); shot && *shot) {
    RenderSystem* rs = e.GetSystem<RenderSystem>();
    if (window) rs->SaveScreenshotAtPresent(shot, [](bool) {});
    e.RunFrame(kDt);
    if (!window) rs->SaveScreenshot(shot);
  }
  times.Report(state);
  state.counters["points"] = static_cast<double>(gm->listPoint.size());
  const bool software = e.GetSystem<RenderSystem>()->software();
  state.SetLabel(window ? std::string("540 x 960 window, ") + (software ? "software renderer" : "GPU renderer")
                        : "headless 1080 x 1920 screen");
}

void BM_LevelFrame(benchmark::State& state) { LevelFrame(state, true); }
void BM_LevelFrameGpu(benchmark::State& state) { LevelFrame(state, true, WindowRenderer::Gpu); }
void BM_LevelFrameHeadless(benchmark::State& state) { LevelFrame(state, false); }
BENCHMARK(BM_LevelFrame)->MeasureProcessCPUTime()->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrameGpu)->MeasureProcessCPUTime()->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrameHeadless)->MeasureProcessCPUTime()->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
