// One stroke held down for a long time: every frame the pointer stands somewhere new, so
// the drawing step takes a point, makes a segment and casts its rays. The cost of a frame
// must not grow with the points already taken.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/resources.h"
#include "engine/render/render_system.h"
#include "game/gameplay/game_manager.h"
#include "game/replay/play_session.h"
#include "game/scenes/scenes.h"

namespace {

using namespace engine;
using namespace nimbrel;

// Rows of 800 pixels across the top of the screen, 2 pixels apart: every point different,
// and nothing there for the rays to hit.
Vector2 PointerAt(int frame) {
  return {140.0f + static_cast<float>(frame % 800), 1860.0f - 2.0f * static_cast<float>(frame / 800)};
}

void BM_HeldStroke(benchmark::State& state) {
  Debug::SetStderrLevel(LogLevel::Error);
  AudioDevice::UseSilentDriver();
  Resources::SetRoot(std::string(NIMBREL_BENCH_SOURCE_DIR) + "/Assets/_NimbrelGame/Resources");
  const auto data = std::filesystem::temp_directory_path() / "nimbrel-bench-drawing";
  std::filesystem::remove_all(data);
  Application::SetDataFolder(data);

  const int frames = static_cast<int>(state.range(0));
  const float dt = 1.0f / 60.0f;
  Engine e;
  auto renderer = RenderSystem::CreateHeadless();
  renderer->drawScreen = false;
  e.AddSystem(std::move(renderer));
  RegisterGameScenes();
  // A level number with no record: no balls, so nothing ends the play.
  StartPlay(999);
  e.RunFrame(dt);
  GameManager* gm = FindObjectOfType<GameManager>();
  size_t points = 0;
  for (auto _ : state) {
    e.input().Push({RawInputEvent::Kind::PointerDown, PointerAt(0)});
    e.RunFrame(dt);
    for (int f = 1; f <= frames; ++f) {
      e.input().Push({RawInputEvent::Kind::PointerMove, PointerAt(f)});
      e.RunFrame(dt);
    }
    points = gm->listPoint.size();
    state.PauseTiming();
    e.input().Push({RawInputEvent::Kind::PointerUp, PointerAt(frames)});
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

}  // namespace
