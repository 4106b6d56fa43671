// One frame of the core loop with 1,000 behaviours updating and 1,000 routines waiting.

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

using namespace engine;

class Spinner : public Behaviour {
 public:
  float angle = 0;
  void Update() override {
    angle += 1.5f;
    // One subtraction is enough for steps of 1.5: 360 itself stays, and the next step's 361.5
    // becomes 1.5.
    if (angle > 360) angle -= 360;
  }
};

class Waiter : public Behaviour {
 public:
  int wakes = 0;
  void Start() override { StartCoroutine(Loop()); }
  Routine Loop() {
    for (;;) {
      // Suspends again after each wake, so the routine never ends and is there to wait in every
      // timed frame.
      co_await NextFrame{};
      ++wakes;
    }
  }
};

void BM_FrameWithBehavioursAndRoutines(benchmark::State& state) {
  Debug::SetStderrLevel(LogLevel::Error);
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  // Each object carries both, so n = 1000 gives 2000 behaviours, but only the Spinners have an
  // Update.
  for (int i = 0; i < n; ++i) {
    GameObject* go = GameObject::Create("spinner");
    go->AddComponent<Spinner>();
    go->AddComponent<Waiter>();
  }
  // Run outside the timed loop, so one-off start costs stay out of the figure.
  engine.RunFrame(1.0f / 60.0f);  // starts everything
  for (auto _ : state) engine.RunFrame(1.0f / 60.0f);
  state.SetLabel(std::to_string(n) + " behaviours updating, " + std::to_string(n) + " routines waiting");
}
BENCHMARK(BM_FrameWithBehavioursAndRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
