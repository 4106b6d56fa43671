// Audio: decoding the music clip (what building the first scene pays) and a burst of
// clicks through SoundManager with the frames that free their places. Clips come from the
// resources found above the program, i.e. the source tree.

#include <benchmark/benchmark.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/support/sound_manager.h"

namespace {

using namespace engine;

void BM_DecodeBackgroundClip(benchmark::State& state) {
  for (auto _ : state) {
    AudioClip clip = AudioClip::Load("background");  // the last holder frees it each time
    benchmark::DoNotOptimize(clip.samples());
  }
}
BENCHMARK(BM_DecodeBackgroundClip)->Unit(benchmark::kMillisecond);

// Eight clicks in one frame (the eighth dropped), then frames until all have freed up.
void BM_ClickBurst(benchmark::State& state) {
  Debug::SetStderrLevel(LogLevel::Error);
  Engine e;
  GameObject* go = GameObject::Create("SoundManager");
  auto* source = go->AddComponent<AudioSource>();
  auto* sm = go->AddComponent<Corbel::SoundManager>();
  sm->button.clip = AudioClip::Load("button");
  source->SetMute(true);
  e.RunFrame(1.0f / 60);
  for (auto _ : state) {
    for (int i = 0; i < 8; ++i) sm->PlaySound(sm->button, true, 1.0f);
    for (int f = 0; f < 8; ++f) e.RunFrame(1.0f / 60);
  }
}
BENCHMARK(BM_ClickBurst)->Unit(benchmark::kMicrosecond);

}  // namespace
