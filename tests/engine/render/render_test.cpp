// Scenes rendered headless into targets and read back pixel by pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

constexpr Color kBackground = {0, 0, 0, 1};

TexturePtr SolidTexture(Color c) {
  auto tex = std::make_shared<Texture2D>(4, 4, TextureFormat::RGBA32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, c);
  tex->Apply();
  return tex;
}

bool Near(Color a, Color b, float tol = 0.02f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

std::string Str(Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class RenderTest : public nimbrel::testing::EngineTest {
 protected:
  RenderTest() {
    engineInstance->AddSystem(RenderSystem::CreateHeadless());
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->transform.SetLocalPosition({0, 0, -10});
    camera = go->AddComponent<Camera>();
    camera->backgroundColor = kBackground;
    camera->targetTexture = &target;
  }

  SpriteRenderer* AddSprite(Vector3 pos, Vector3 scale, Color c, int order = 0) {
    GameObject* go = GameObject::Create("Sprite");
    go->transform.SetLocalPosition(pos);
    go->transform.SetLocalScale(scale);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::Create(SolidTexture(c), {0, 0, 4, 4}, {0.5f, 0.5f}, 4);  // 1 × 1 unit
    sr->sortingOrder = order;
    return sr;
  }

  LineRenderer* AddLine(std::vector<Vector3> points, float width, Color c) {
    GameObject* go = GameObject::Create("Line");
    auto* lr = go->AddComponent<LineRenderer>();
    lr->SetPositions(points);
    lr->startWidth = lr->endWidth = width;
    lr->startColor = lr->endColor = c;
    return lr;
  }

  // Renders a frame and reads the whole target back.
  void Capture() {
    Frame();
    RenderTexture::active = &target;
    picture.ReadPixels({0, 0, static_cast<float>(target.width()), static_cast<float>(target.height())}, 0, 0);
    RenderTexture::active = nullptr;
  }
  Color At(Vector2 world) {
    Vector3 s = camera->WorldToScreenPoint(world);
    return picture.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  // A quarter of the screen: 1 world unit is 48 pixels.
  RenderTexture target{270, 480, 16};
  Texture2D picture{270, 480, TextureFormat::RGBA32};
  Camera* camera = nullptr;
};

TEST_F(RenderTest, SpriteLineAndParticlesLandWhereTheCameraSaysAndInTheirColours) {
  AddSprite({-2, 2, 0}, {1, 1, 1}, {1, 0, 0, 1});
  AddLine({{-2.5f, -2, 0}, {2.5f, -2, 0}}, 0.2f, {0, 1, 0, 1});
  GameObject* fx = GameObject::Create("Burst");
  fx->transform.SetLocalPosition({1.5f, 2, 0});
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->main.startSpeed = 0;
  ps->main.startSize = 1;
  ps->main.startLifetimeMultiplier = 2;
  ps->burstCount = 3;
  ps->randomness = 0;
  ps->main.startColor = {0, 0, 1, 1};  // set after the automatic Play: the burst still takes it
  Capture();
  EXPECT_EQ(ps->particleCount(), 3);

  struct Case {
    const char* what;
    Vector2 world;
    Color expected;
  };
  const Case cases[] = {
      {"sprite centre", {-2, 2}, {1, 0, 0, 1}},
      {"inside the sprite near its corner", {-2.45f, 2.45f}, {1, 0, 0, 1}},
      {"just outside the sprite", {-2.6f, 2}, kBackground},
      {"line middle", {0, -2}, {0, 1, 0, 1}},
      {"line near its end", {2.4f, -2}, {0, 1, 0, 1}},
      {"above the line, beyond its half width", {0, -1.8f}, kBackground},
      {"particle dot centre", {1.5f, 2}, {0, 0, 1, 1}},
      {"empty space", {0, 0.5f}, kBackground},
  };
  for (const auto& c : cases) {
    Color got = At(c.world);
    EXPECT_TRUE(Near(got, c.expected)) << c.what << ": got " << Str(got) << ", want " << Str(c.expected);
  }
}

TEST_F(RenderTest, ALineInLocalSpaceMovesAndTurnsWithItsObject) {
  LineRenderer* lr = AddLine({{0, 0, 0}, {2, 0, 0}}, 0.2f, {1, 1, 1, 1});
  Capture();
  EXPECT_TRUE(Near(At({1.5f, 0}), Color::white()));

  // Moved to (-1, 1) and turned a quarter turn: the local point (1.5, 0) is now at (-1, 2.5).
  lr->transform().SetLocalPosition({-1, 1, 0});
  lr->transform().SetLocalRotation(Quaternion::AngleZ(90));
  Capture();
  struct Case {
    Vector2 world;
    Color expected;
  };
  const Case cases[] = {{{-1, 2.5f}, Color::white()}, {{-1, 1.2f}, Color::white()}, {{1.5f, 0}, kBackground}};
  for (const auto& c : cases)
    EXPECT_TRUE(Near(At(c.world), c.expected)) << "at (" << c.world.x << ", " << c.world.y << ")";

  // In world space the same points ignore the object.
  lr->useWorldSpace = true;
  Capture();
  EXPECT_TRUE(Near(At({1.5f, 0}), Color::white()));
  EXPECT_TRUE(Near(At({-1, 2.5f}), kBackground));
}

TEST_F(RenderTest, EmissionDrawsASoftGlowUnderTheLineInTheEmissionColour) {
  LineRenderer* plain = AddLine({{-2, 2, 0}, {2, 2, 0}}, 0.1f, {1, 1, 1, 1});
  LineRenderer* glowing = AddLine({{-2, -2, 0}, {2, -2, 0}}, 0.1f, {1, 1, 1, 1});
  glowing->material().EnableKeyword("_EMISSION");
  glowing->material().SetColor("_EmissionColor", {0, 1, 0, 1});
  Capture();
  // Half width 0.05; the glow reaches 4 widths across, 0.2 to each side (a little more once
  // its quarter-resolution layer is scaled up).
  const Color near = At({0, -2 + 0.08f}), far = At({0, -2 + 0.16f}), beyond = At({0, -2 + 0.45f});
  EXPECT_TRUE(Near(At({0, -2}), Color::white())) << "the line itself stays in its colour";
  EXPECT_GT(near.g, 0.15f);
  EXPECT_LT(near.r, 0.02f);
  EXPECT_GT(near.g, far.g) << "the glow fades outwards";
  EXPECT_GT(far.g, 0.0f);
  EXPECT_TRUE(Near(beyond, kBackground));
  EXPECT_TRUE(Near(At({0, 2 + 0.08f}), kBackground)) << "no emission, no glow";
  (void)plain;
}

// A stroke that has fallen or been drawn out of the view still glows, but draws nothing:
// no glow layer is composited, and no far coordinate is turned into an int out of range.
TEST_F(RenderTest, AGlowingLineOffTheViewDrawsNothing) {
  const float nan = std::nanf("");
  struct Case {
    const char* what;
    std::vector<Vector3> points;
    bool onView;  // the part near the origin shows
  };
  const Case cases[] = {
      {"left of the view", {{-20, 0, 0}, {-15, 0.5f, 0}}, false},
      {"above the view", {{0, 8, 0}, {1, 9, 0}}, false},
      {"far away", {{1e6f, 1e6f, 0}, {1e6f + 1, 1e6f, 0}}, false},
      {"beyond int range in pixels", {{1e9f, -1e9f, 0}, {3e38f, 0, 0}}, false},
      {"not a number", {{nan, 0, 0}, {0, nan, 0}}, false},
      {"from the view to far away", {{-1, 0, 0}, {1e8f, 0, 0}}, true},
      {"with a point that is not a number", {{-1, 0, 0}, {nan, nan, 0}, {1, 0, 0}}, true},
  };
  RenderSystem* rs = RenderSystem::Find();
  for (const Case& c : cases) {
    LineRenderer* lr = AddLine(c.points, 0.1f, {1, 1, 1, 1});
    lr->material().EnableKeyword("_EMISSION");
    lr->material().SetColor("_EmissionColor", {0, 1, 0, 1});
    Capture();
    if (c.onView) {
      EXPECT_TRUE(Near(At({0.5f, 0}), Color::white())) << c.what;
      EXPECT_GT(At({0.5f, 0.08f}).g, 0.15f) << c.what << ": the glow shows";
    } else {
      EXPECT_EQ(rs->drawCallsLastFrame(), 0) << c.what;
      int lit = 0;
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) lit += !Near(picture.GetPixel(x, y), kBackground);
      EXPECT_EQ(lit, 0) << c.what;
    }
    DestroyImmediate(lr->gameObject());
  }
}

// Clip rectangles come from layouts that may lie far outside the screen; turned into ints
// they stay in range, and a clip beyond the target lets nothing through.
TEST_F(RenderTest, AClipRectangleFarOutsideTheTargetClipsEverything) {
  RenderSystem* rs = RenderSystem::Find();
  const float nan = std::nanf("");
  const Rect cases[] = {{1e20f, 0, 10, 10}, {0, -1e30f, 10, 10}, {nan, nan, nan, nan}, {5000, 5000, 3e38f, 3e38f}};
  const Vector2 quad[4] = {{0, 0}, {270, 0}, {270, 480}, {0, 480}};
  for (const Rect& clip : cases) {
    rs->SetTarget(&target);
    rs->Clear(Color::black());
    rs->SetClipRect(&clip);
    rs->FillQuad(quad, Color::white());
    rs->SetClipRect(nullptr);
    RenderTexture::active = &target;
    picture.ReadPixels({0, 0, 270, 480}, 0, 0);
    RenderTexture::active = nullptr;
    EXPECT_TRUE(Near(picture.GetPixel(135, 240), kBackground)) << clip.x << ", " << clip.y;
  }
}

TEST_F(RenderTest, JoinsAreRoundOnTheOutsideOfATurn) {
  // A right angle at the origin, 1 unit wide: the outer corner is rounded off.
  AddLine({{-2, 0, 0}, {0, 0, 0}, {0, 2, 0}}, 1.0f, {1, 1, 1, 1});
  Capture();
  struct Case {
    const char* what;
    Vector2 world;
    bool covered;
  };
  const Case cases[] = {
      {"on the arc's inside", {0.3f, -0.3f}, true},
      {"outer square corner, beyond the radius", {0.45f, -0.45f}, false},
      {"inner corner", {-0.4f, 0.4f}, true},
      {"start cap, inside the radius", {-2.4f, 0}, true},
      {"start cap's square corner", {-2.45f, 0.45f}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(Near(At(c.world), Color::white()), c.covered) << c.what;
}

TEST_F(RenderTest, HigherSortingOrderDrawsOnTopAndDisabledRenderersAreSkipped) {
  AddSprite({0, 0, 0}, {2, 2, 1}, {0, 0, 1, 1}, 5);
  AddSprite({0, 0, 0}, {2, 2, 1}, {1, 0, 0, 1}, 0);
  SpriteRenderer* hidden = AddSprite({2, 2, 0}, {1, 1, 1}, {0, 1, 0, 1});
  hidden->SetEnabled(false);
  Capture();
  EXPECT_TRUE(Near(At({0, 0}), {0, 0, 1, 1}));
  EXPECT_TRUE(Near(At({2, 2}), kBackground));
  hidden->SetEnabled(true);
  Capture();
  EXPECT_TRUE(Near(At({2, 2}), {0, 1, 0, 1}));
}

TEST_F(RenderTest, AScreenSizedViewRenderedIntoA260PixelTargetIs146By260) {
  camera->targetTexture = nullptr;
  AddSprite({0, 0, 0}, {2, 2, 1}, {1, 1, 0, 1});
  Frame();
  const int h = 260, w = Screen::width() * h / Screen::height();
  ASSERT_EQ(w, 146);
  RenderTexture small(w, h, 16);
  camera->targetTexture = &small;
  EXPECT_EQ(camera->pixelWidth(), 146);
  EXPECT_EQ(camera->pixelHeight(), 260);
  camera->Render();
  camera->targetTexture = nullptr;

  RenderTexture::active = &small;
  Texture2D shot(w, h, TextureFormat::RGBA32);
  shot.ReadPixels({0, 0, static_cast<float>(w), static_cast<float>(h)}, 0, 0);
  shot.Apply();
  RenderTexture::active = nullptr;
  // Orthographic size kept: the 2-unit sprite covers a fifth of the height, centred.
  EXPECT_TRUE(Near(shot.GetPixel(73, 130), {1, 1, 0, 1}));
  EXPECT_TRUE(Near(shot.GetPixel(73, 130 + 24), {1, 1, 0, 1}));
  EXPECT_TRUE(Near(shot.GetPixel(73, 130 + 30), kBackground));

  Texture2D decoded(2, 2, TextureFormat::ARGB32);
  ASSERT_TRUE(decoded.LoadImage(shot.EncodeToPNG()));
  EXPECT_EQ(decoded.width(), 146);
  EXPECT_EQ(decoded.height(), 260);
  EXPECT_EQ(decoded.GetPixel(73, 130), shot.GetPixel(73, 130));
}

TEST_F(RenderTest, ACameraForgetsATargetThatIsDestroyed) {
  {
    RenderTexture temporary(64, 64);
    camera->targetTexture = &temporary;
    Frame();
  }
  EXPECT_EQ(camera->targetTexture, nullptr);
  Frame();  // draws to the screen, not into freed memory
}

TEST_F(RenderTest, TheScreenShowsTheMainCameraAndCapturesAt1080By1920) {
  camera->targetTexture = nullptr;
  camera->backgroundColor = {0, 0, 1, 1};
  AddSprite({0, 0, 0}, {1, 1, 1}, {1, 0, 0, 1});
  Frame();
  auto& rs = *engineInstance->GetSystem<RenderSystem>();
  TexturePtr screen = rs.CaptureScreen();
  ASSERT_EQ(screen->width(), 1080);
  ASSERT_EQ(screen->height(), 1920);
  EXPECT_TRUE(Near(screen->GetPixel(540, 960), {1, 0, 0, 1}));
  EXPECT_TRUE(Near(screen->GetPixel(10, 10), {0, 0, 1, 1}));
}

// An opaque picture drawn square at its own size on the headless screen is copied there
// from its own pixels: every texel lands on its pixel, in its colour, and where the picture
// runs off the screen it is cut, not shifted.
TEST_F(RenderTest, AnOpaquePictureAtItsOwnSizeLandsTexelForPixelAndIsCutAtTheScreensEdge) {
  camera->targetTexture = nullptr;
  auto texel = [](int x, int y) { return Color::FromBytes(static_cast<uint8_t>(40 * x), static_cast<uint8_t>(60 * y), 200); };
  auto tex = std::make_shared<Texture2D>(6, 4, TextureFormat::RGBA32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) tex->SetPixel(x, y, texel(x, y));
  tex->Apply();
  struct Case {
    const char* what;
    int cx, cy;  // the picture's centre, in screen pixels from the bottom left
  };
  const Case cases[] = {{"inside", 300, 700}, {"cut by the left edge", 1, 500}, {"cut by the top edge", 800, 1919}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* go = GameObject::Create("Picture");
    go->transform.SetLocalPosition({(c.cx - 540) / 192.0f, (c.cy - 960) / 192.0f, 0});
    go->AddComponent<SpriteRenderer>()->sprite = Sprite::Create(tex, {0, 0, 6, 4}, {0.5f, 0.5f}, 192);
    Frame();
    TexturePtr screen = engineInstance->GetSystem<RenderSystem>()->CaptureScreen();
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) {
        const int sx = c.cx - 3 + x, sy = c.cy - 2 + y;
        if (sx < 0 || sy >= 1920) continue;
        EXPECT_EQ(screen->GetPixel(sx, sy), texel(x, y)) << "texel " << x << ", " << y;
      }
    const int leftOf = c.cx - 4, below = c.cy - 3;
    if (leftOf >= 0) {
      EXPECT_EQ(screen->GetPixel(leftOf, c.cy), kBackground);
    }
    EXPECT_EQ(screen->GetPixel(c.cx, below), kBackground);
    DestroyImmediate(go);
    Frame();
  }
}

// A line that stays put on the headless screen is drawn the second frame into a picture of
// its own and laid down from it after: every frame shows the same line, and once it moves
// the old place is clear.
TEST_F(RenderTest, AGlowingLineAtRestOnTheScreenLooksTheSameEveryFrameAndLeavesNothingWhenItMoves) {
  camera->targetTexture = nullptr;
  camera->backgroundColor = {0.9f, 0.85f, 0.8f, 1};
  LineRenderer* lr = AddLine({{-2, -1, 0}, {-0.5f, 0.5f, 0}, {1, -0.5f, 0}, {2, 1, 0}}, 0.1f, {0.2f, 0.2f, 0.3f, 1});
  lr->material().EnableKeyword("_EMISSION");
  lr->material().SetColor("_EmissionColor", {0.3f, 0.2f, 0.9f, 1});
  lr->material().EnableKeyword("_OUTLINE");
  lr->material().SetColor("_OutlineColor", {1, 1, 1, 1});
  auto& rs = *engineInstance->GetSystem<RenderSystem>();
  std::vector<TexturePtr> frames;
  for (int i = 0; i < 3; ++i) {
    Frame();
    frames.push_back(rs.CaptureScreen());
  }
  // Drawn straight, drawn into its picture, laid down from the picture: a step of rounding apart.
  int worst = 0, inked = 0;
  for (int y = 0; y < 1920; y += 2)
    for (int x = 0; x < 1080; x += 2) {
      const Color32 a = ToColor32(frames[0]->GetPixel(x, y));
      if (a != ToColor32(camera->backgroundColor)) ++inked;
      for (size_t f = 1; f < frames.size(); ++f) {
        const Color32 b = ToColor32(frames[f]->GetPixel(x, y));
        worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      }
    }
  EXPECT_GT(inked, 1000);
  EXPECT_LE(worst, 2);

  const Vector3 s = camera->WorldToScreenPoint({-0.5f, 0.5f});
  const int sx = static_cast<int>(s.x), sy = static_cast<int>(s.y);
  EXPECT_TRUE(Near(frames[2]->GetPixel(sx, sy), {0.2f, 0.2f, 0.3f, 1}));
  lr->transform().SetLocalPosition({0, 3, 0});
  Frame();
  EXPECT_TRUE(Near(rs.CaptureScreen()->GetPixel(sx, sy), camera->backgroundColor));
}

TEST_F(RenderTest, ABurstFallsUnderGravityAndEndsAfterItsLifetime) {
  // As effect templates are made: settled before the object wakes.
  Prefab effect{"Burst", [](GameObject& root) {
                  auto* ps = root.AddComponent<ParticleSystem>();
                  ps->main.playOnAwake = false;
                  ps->main.startLifetimeMultiplier = 0.5f;
                  ps->main.startSpeed = 0;
                  ps->main.gravityModifier = 1;
                  ps->burstCount = 12;
                }};
  auto* ps = Instantiate(effect, {0, 1, 0})->GetComponent<ParticleSystem>();
  Frame();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  Frame();
  EXPECT_EQ(ps->particleCount(), 12);
  Frames(18);
  Capture();  // 20 frames of life, 1/3 s
  // Stepped from rest, 20 frames of 1/60 s drop a particle by g dt² · 20 · 21 / 2 ≈ 0.57.
  EXPECT_TRUE(Near(At({0, 1 - 0.57f}), Color::white(), 0.1f)) << "the dots fell";
  EXPECT_TRUE(Near(At({0, 1}), kBackground)) << "and left their start";
  Frames(9);  // 29 frames, 0.48 s
  EXPECT_TRUE(ps->isPlaying());
  Frames(2);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
}

}  // namespace

TEST_F(RenderTest, AnOutlineRimsTheLineAndTheMainColourCanStandAlone) {
  camera->backgroundColor = Color::white();
  const Color rim = Color::FromBytes(96, 84, 100);
  const Color pale = Color::FromBytes(250, 250, 250);
  struct Case {
    const char* what;
    bool colorOnly, outline;
    Color vertex, main;
    Color centre, rimAt;  // at the centre line, just beyond the line's own edge
  };
  const Case cases[] = {
      {"plain: vertex colour times the main colour", false, false, {0.5f, 1, 1, 1}, {1, 0.5f, 1, 1},
       {0.5f, 0.5f, 1, 1}, Color::white()},
      {"colour only: the main colour alone", true, false, {0.5f, 1, 1, 1}, {1, 0.5f, 1, 1}, {1, 0.5f, 1, 1},
       Color::white()},
      {"outline: a pale line keeps a dark rim", true, true, pale, pale, pale, rim},
  };
  for (const Case& c : cases) {
    LineRenderer* lr = AddLine({{-2, 0, 0}, {2, 0, 0}}, 0.5f, c.vertex);
    lr->outlineWidthScale = 1.4f;
    lr->material().SetColor("_Color", c.main);
    if (c.colorOnly) lr->material().EnableKeyword("_COLOR_ONLY");
    if (c.outline) {
      lr->material().EnableKeyword("_OUTLINE");
      lr->material().SetColor("_OutlineColor", rim);
    }
    Capture();
    // Half width 0.25; with the outline 0.35.
    EXPECT_TRUE(Near(At({0, 0}), c.centre)) << c.what << ": got " << Str(At({0, 0}));
    EXPECT_TRUE(Near(At({0, 0.3f}), c.rimAt)) << c.what << ": got " << Str(At({0, 0.3f}));
    EXPECT_TRUE(Near(At({0, 0.5f}), Color::white())) << c.what;
    DestroyImmediate(lr->gameObject());
  }
}
