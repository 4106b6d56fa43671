// One rendered frame as the game draws one: an opaque full-screen background, 200 sprites and
// 100 lines of 50 points, with the lines' glow off and on (the game's strokes glow), then
// presented; some rows with the lines moving every frame, as falling strokes do. Headless it
// is the software renderer's 1080 × 1920 screen; in the window (range(0) = 1) the screen is
// drawn at the window's 540 × 960 and presented, which needs a display (`make bench` gives it
// one with xvfb-run; without one it skips). CPU time is the process's, so a GL rasteriser's
// own threads count.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/window.h"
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

// The level background's size and kind: opaque, a soft vertical gradient.
TexturePtr Background() {
  constexpr int kW = RenderSystem::kScreenWidth, kH = RenderSystem::kScreenHeight;
  auto tex = std::make_shared<Texture2D>(kW, kH);
  std::vector<uint8_t> rgba(static_cast<size_t>(kW) * kH * 4);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * kW + x) * 4];
      p[0] = static_cast<uint8_t>(240 - y / 64);
      p[1] = static_cast<uint8_t>(230 - y / 80);
      p[2] = static_cast<uint8_t>(214 - y / 96);
      p[3] = 255;
    }
  tex->SetPixels32(rgba);
  tex->Apply();
  return tex;
}

void BM_RenderFrame(benchmark::State& state) {
  Debug::SetStderrLevel(LogLevel::Error);
  // 0 headless, 1 a window with the renderer the game picks, 2 a window on the GPU renderer.
  const bool window = state.range(0) != 0;
  const bool glow = state.range(1) != 0;
  const int sprites = static_cast<int>(state.range(2)), lines = static_cast<int>(state.range(3));
  // Lines that move every frame, as strokes do while they fall: none is ever drawn twice
  // the same way, so none is laid down from a picture kept of it.
  const bool moving = state.range(4) != 0;
  Engine engine;
  if (window) {
    WindowOptions options;
    options.title = "Nimbrel render frame";
    options.renderer = state.range(0) == 2 ? WindowRenderer::Gpu : WindowRenderer::Auto;
    if (!OpenWindow(engine, options)) {
      state.SkipWithError("no display to open a window on (run it under xvfb-run)");
      return;
    }
  } else {
    engine.AddSystem(RenderSystem::CreateHeadless());
  }
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->tag = "MainCamera";
  camObj->transform.SetLocalPosition({0, 0, -10});
  camObj->AddComponent<Camera>()->orthographicSize = 5;

  GameObject* bg = GameObject::Create("Background");
  auto* bgRenderer = bg->AddComponent<SpriteRenderer>();
  bgRenderer->sprite = Sprite::Create(Background(), {0, 0, RenderSystem::kScreenWidth, RenderSystem::kScreenHeight},
                                      {0.5f, 0.5f}, RenderSystem::kScreenHeight / 10.0f);
  bgRenderer->sortingOrder = -100;

  // Ball-sized sprites (0.5 units, 96 pixels across) over the whole screen.
  SpritePtr ball = Sprite::Create(Disc(96), {0, 0, 96, 96}, {0.5f, 0.5f}, 192);
  for (int i = 0; i < sprites; ++i) {
    GameObject* go = GameObject::Create("Sprite");
    go->transform.SetLocalPosition({-2.5f + (i % 10) * 0.55f, -4.5f + (i / 10) * 0.47f, 0});
    go->transform.SetLocalRotation(Quaternion::AngleZ(static_cast<float>(i * 17)));
    go->AddComponent<SpriteRenderer>()->sprite = ball;
  }
  // Strokes as the game draws them: 0.07 units wide, points a finger's frame apart.
  std::vector<GameObject*> lineObjects;
  for (int l = 0; l < lines; ++l) {
    GameObject* go = GameObject::Create("Line");
    lineObjects.push_back(go);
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
  int frame = 0;
  for (auto _ : state) {
    if (moving)
      for (GameObject* go : lineObjects) {
        const Vector3 p = go->transform.localPosition();
        go->transform.SetLocalPosition({p.x, p.y + (frame % 2 == 0 ? 0.003f : -0.003f), p.z});
      }
    ++frame;
    engine.RunFrame(1.0f / 60.0f);
  }
  const bool software = engine.GetSystem<RenderSystem>()->software();
  state.SetLabel(std::string(window ? (software ? "540 x 960 window, software, " : "540 x 960 window, GPU, ")
                                    : "headless 1080 x 1920, ") +
                 "background, " +
                 std::to_string(sprites) + " sprites, " + std::to_string(lines) + " lines of 50 points, glow " +
                 (glow ? "on" : "off") + (moving ? ", lines moving" : "") + ", presented");
}
// {window, glow, sprites, lines, lines moving}: the whole frame, then its parts; the
// background is in all.
BENCHMARK(BM_RenderFrame)
    ->ArgsProduct({{0, 1, 2}, {0}, {200}, {100}, {0}})
    ->Args({0, 1, 200, 100, 0})
    ->Args({1, 1, 200, 100, 0})
    ->Args({2, 1, 200, 100, 0})
    ->Args({0, 1, 200, 100, 1})
    ->Args({0, 0, 200, 0, 0})
    ->Args({0, 0, 0, 100, 0})
    ->Args({0, 1, 0, 100, 0})
    ->Args({0, 0, 0, 100, 1})
    ->Args({0, 1, 0, 100, 1})
    ->Args({0, 1, 0, 1, 0})
    ->Args({0, 0, 0, 0, 0})
    ->Args({1, 0, 0, 0, 0})
    ->Args({2, 0, 0, 0, 0})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
