/*
 * Builds a still life for the renderer: two balls, two blocks, three lines, a particle burst and a
 * title, all generated in code. Build runs when the scene registered at the bottom is loaded. The
 * helpers above it make a game object, place it and return what the caller may still want to
 * adjust. The title takes another path: its component adds itself to the render system as an
 * overlay and draws with the font each time it is called back.
 */
#include "tests/scenes/render_test_scene.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"

namespace nimbrel {

namespace {

using namespace engine;

// A disc with a one-pixel soft rim, so balls need no picture file.
TexturePtr Disc(int size, Color color) {
  // The texture is filled on the CPU first; Apply comes after the last pixel so that the whole
  // picture goes over at once.
  auto tex = std::make_shared<Texture2D>(size, size, TextureFormat::RGBA32);
  const float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The added half measures from the pixel's centre, which keeps the disc symmetric for even
      // sizes.
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      Color c = color;
      // Alpha stays 1 until one pixel inside the radius and reaches 0 at it. For size 128 the
      // radius is 64, so a distance of 63.5 gives alpha 0.5, and the corners clamp to 0.
      c.a *= Mathf::Clamp01(r - d);
      tex->SetPixel(x, y, c);
    }
  tex->Apply();
  return tex;
}

// Four pixels a side are enough, because one flat colour looks the same at any scale.
TexturePtr Solid(Color color) {
  auto tex = std::make_shared<Texture2D>(4, 4, TextureFormat::RGBA32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, color);
  tex->Apply();
  return tex;
}

GameObject* AddSprite(const char* name, SpritePtr sprite, Vector3 pos, Vector3 scale, float degrees, Color tint,
                      int order = 0) {
  GameObject* go = GameObject::Create(name);
  go->transform.SetLocalPosition(pos);
  go->transform.SetLocalScale(scale);
  go->transform.SetLocalRotation(Quaternion::AngleZ(degrees));
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->sprite = std::move(sprite);
  sr->color = tint;
  sr->sortingOrder = order;
  return go;
}

LineRenderer* AddLine(const char* name, Vector3 pos, float degrees, float width, Color color, bool emission) {
  GameObject* go = GameObject::Create(name);
  go->transform.SetLocalPosition(pos);
  go->transform.SetLocalRotation(Quaternion::AngleZ(degrees));
  auto* lr = go->AddComponent<LineRenderer>();
  // Both ends start out alike; a caller that wants a taper overwrites the end values afterwards.
  lr->startWidth = lr->endWidth = width;
  lr->startColor = lr->endColor = color;
  // Without the flag the material stays as the renderer made it.
  if (emission) {
    lr->material().EnableKeyword("_EMISSION");
    lr->material().SetColor("_EmissionColor", color);
  }
  return lr;
}

// Draws the scene's title straight through the text API.
class Label : public Behaviour, public RenderOverlay {
 public:
  void OnEnable() override {
    // The render system is handed a plain pointer to this object, so OnDisable has to take it out
    // again. OnDisable only looks for an existing system, since there is nothing to remove from a
    // new one.
    if (RenderSystem* rs = RenderSystem::GetOrAddHeadless()) rs->AddOverlay(this);
  }
  void OnDisable() override {
    if (RenderSystem* rs = RenderSystem::Find()) rs->RemoveOverlay(this);
  }
  void OnRenderOverlay(RenderSystem&) override {
    Font* font = Font::Default();
    if (!font) return;
    const char* title = "Nimbrel 渲染测试 · 線條與粒子";
    const Vector2 size = font->Measure(title, 64);
    // Centred across the screen: a title 800 wide on a screen of 1080 starts at x = 140.
    font->Draw(title, 64, Color::white(), {(Screen::width() - size.x) * 0.5f, 80});
  }
};

void Build(Scene&) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform.SetLocalPosition({0, 0, -10});
  cam->AddComponent<Camera>()->backgroundColor = Color::FromBytes(28, 32, 48);

  const Color pink = Color::FromBytes(255, 105, 180), blue = Color::FromBytes(70, 150, 255);
  // 128 pixels at 128 pixels per unit make a ball one unit across.
  auto ball = [](Color c) { return Sprite::Create(Disc(128, c), {0, 0, 128, 128}, {0.5f, 0.5f}, 128); };
  // Also one unit across, so an object's scale is its size in units: the ground is 7 wide and 0.4
  // high. Being white, the one sprite can take a different tint for each block.
  auto block = Sprite::Create(Solid(Color::white()), {0, 0, 4, 4}, {0.5f, 0.5f}, 4);
  AddSprite("PinkBall", ball(pink), {-1.6f, 1.2f, 0}, {1, 1, 1}, 0, Color::white(), 1);
  AddSprite("BlueBall", ball(blue), {1.6f, 1.2f, 0}, {1, 1, 1}, 0, Color::white(), 1);
  AddSprite("Ground", block, {0, -3.6f, 0}, {7, 0.4f, 1}, 0, Color::FromBytes(120, 124, 140));
  AddSprite("Obstacle", block, {1.5f, -1.8f, 0}, {2.2f, 0.3f, 1}, 25, Color::FromBytes(230, 70, 60));

  // A stroke as the game draws it: 0.07 units wide, emission in its own colour.
  LineRenderer* stroke = AddLine("Line", {0, 0, 0}, 0, 0.07f, Color::FromBytes(80, 255, 220), true);
  // The count comes first so that indices 0 to 39 exist when they are set. With steps of 0.12, x
  // runs from -2.4 to 2.28.
  stroke->SetPositionCount(40);
  for (int i = 0; i < 40; ++i) {
    const float x = -2.4f + i * 0.12f;
    stroke->SetPosition(i, {x, 3.0f + 0.35f * std::sin(x * 2.5f), 0});
  }
  // A zigzag in its object's space, the object moved and turned.
  LineRenderer* zigzag = AddLine("Zigzag", {-1.2f, -1.0f, 0}, 20, 0.15f, Color::FromBytes(255, 170, 40), true);
  const Vector3 zig[] = {{-0.9f, 0, 0}, {-0.45f, 0.5f, 0}, {0, 0, 0}, {0.45f, 0.5f, 0}, {0.9f, 0, 0}};
  // The object's place and turn apply to these points: the last one, 0.9 along x, turns by 20
  // degrees to about (0.85, 0.31) and lands near (-0.35, -0.69).
  zigzag->SetPositions({std::begin(zig), std::end(zig)});
  // No emission; width and colour change along the line.
  LineRenderer* taper = AddLine("Taper", {0, 0, 0}, 0, 0.05f, Color::FromBytes(120, 230, 90), false);
  // AddLine gave both ends 0.05 and green, so changing the end alone yields the gradient.
  taper->endWidth = 0.25f;
  taper->endColor = Color::FromBytes(250, 240, 80);
  taper->SetPositions({{-2.5f, -2.6f, 0}, {-0.5f, -2.9f, 0}, {0.5f, -2.4f, 0}, {2.5f, -2.8f, 0}});

  GameObject* burst = GameObject::Create("Burst");
  burst->transform.SetLocalPosition({0, 1.2f, 0});
  auto* ps = burst->AddComponent<ParticleSystem>();
  ps->main.startColor = pink;
  ps->main.startLifetimeMultiplier = 1.5f;
  ps->main.startSpeed = 4;
  ps->main.startSize = 0.25f;
  ps->main.gravityModifier = 0.6f;
  ps->burstCount = 40;
  // Above the balls at order 1 and the blocks at 0.
  ps->sortingOrder = 2;

  GameObject::Create("Label")->AddComponent<Label>();
}

}  // namespace

void RegisterRenderTestScene() { SceneManager::RegisterScene(kRenderTestScene, Build); }

}  // namespace nimbrel
