// One rendered frame in the software renderer: 200 sprites and 100 lines of 50 points on the
// 1080 × 1920 screen, with the lines' glow off and on (the game's strokes glow).

#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"

namespace {

using namespace engine;

TexturePtr Disc(int size) {
  auto tex = std::make_shared<Texture2D>(size, size);
  const float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      tex->SetPixel(x, y, {1, 0.4f, 0.7f, Mathf::Clamp01(r - std::hypot(x + 0.5f - r, y + 0.5f - r))});
  tex->Apply();
  return tex;
}

void BM_RenderFrame(benchmark::State& state) {
  Debug::SetStderrLevel(LogLevel::Error);
  const bool glow = state.range(0) != 0;
  const int sprites = static_cast<int>(state.range(1)), lines = static_cast<int>(state.range(2));
  Engine engine;
  engine.AddSystem(RenderSystem::CreateHeadless());
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->tag = "MainCamera";
  camObj->transform.SetLocalPosition({0, 0, -10});
  camObj->AddComponent<Camera>();

  // Ball-sized sprites (0.5 units, 96 pixels across) over the whole screen.
  SpritePtr ball = Sprite::Create(Disc(96), {0, 0, 96, 96}, {0.5f, 0.5f}, 192);
  for (int i = 0; i < sprites; ++i) {
    GameObject* go = GameObject::Create("Sprite");
    go->transform.SetLocalPosition({-2.5f + (i % 10) * 0.55f, -4.5f + (i / 10) * 0.47f, 0});
    go->transform.SetLocalRotation(Quaternion::AngleZ(static_cast<float>(i * 17)));
    go->AddComponent<SpriteRenderer>()->sprite = ball;
  }
  // Strokes as the game draws them: 0.07 units wide, points a finger's frame apart.
  for (int l = 0; l < lines; ++l) {
    GameObject* go = GameObject::Create("Line");
    go->transform.SetLocalPosition({-2.0f + (l % 5) * 1.0f, -4.0f + (l / 5) * 0.4f, 0});
    auto* lr = go->AddComponent<LineRenderer>();
    lr->startWidth = lr->endWidth = 0.07f;
    lr->startColor = lr->endColor = Color::FromBytes(58, 52, 82);
    if (glow) {
      lr->material().EnableKeyword("_EMISSION");
      lr->material().SetColor("_EmissionColor", Color::FromBytes(58, 52, 82));
    }
    lr->SetPositionCount(50);
    for (int p = 0; p < 50; ++p)
      lr->SetPosition(p, {p * 0.03f, 0.25f * std::sin(p * 0.3f + static_cast<float>(l)), 0});
  }
  engine.RunFrame(1.0f / 60.0f);  // starts everything, uploads the texture
  for (auto _ : state) engine.RunFrame(1.0f / 60.0f);
  state.SetLabel(std::to_string(sprites) + " sprites, " + std::to_string(lines) + " lines of 50 points, glow " +
                 (glow ? "on" : "off"));
}
// {glow, sprites, lines}: the whole frame, then its parts.
BENCHMARK(BM_RenderFrame)
    ->Args({0, 200, 100})
    ->Args({1, 200, 100})
    ->Args({0, 200, 0})
    ->Args({0, 0, 100})
    ->Args({1, 0, 100})
    ->Args({1, 0, 1})
    ->Args({0, 0, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
