#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/content/bumper_pop.h"
#include "game/content/strip_art.h"
#include "tests/support/gameplay_fixture.h"

using namespace engine;
using namespace nimbrel;
using nimbrel::testing::GameplayTest;
using nimbrel::testing::MakeLevel;
using nimbrel::testing::MakeObstacle;

namespace {

constexpr float kPixelsPerUnit = 192;  // the screen is 10 units high

// The screen's pixel under a world point.
Color ScreenAt(Texture2D& screen, Vector2 world) {
  return screen.GetPixel(static_cast<int>(std::lround(540 + world.x * kPixelsPerUnit)),
                         static_cast<int>(std::lround(960 + world.y * kPixelsPerUnit)));
}

bool SameColor(Color a, Color b) {
  return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

// With NIMBREL_SHOTS_DIR set, the tests leave their pictures there for people to look at.
void Keep(const char* name) {
  if (const char* dir = std::getenv("NIMBREL_SHOTS_DIR"))
    RenderSystem::Find()->SaveScreenshot(std::filesystem::path(dir) / name);
}

std::vector<StripArt*> Strips(GameManager& g, const char* id) {
  std::vector<StripArt*> strips;
  for (auto& child : g.gameObject()->children())
    if (child->name == id)
      if (auto* s = child->GetComponent<StripArt>()) strips.push_back(s);
  return strips;
}

// How far the strip's pieces reach along its own x axis, in world units from its centre.
std::pair<float, float> Reach(StripArt& strip) {
  float lo = 1e9f, hi = -1e9f;
  const Transform& t = strip.transform();
  for (auto& child : strip.gameObject()->children()) {
    auto* sr = child->GetComponent<SpriteRenderer>();
    if (!sr || !child->activeInHierarchy()) continue;
    const float half = 0.5f * sr->sprite->bounds().x * child->transform.lossyScale().x;
    const float at = Vector3::Dot(child->transform.position() - t.position(), t.right());
    lo = std::min(lo, at - half);
    hi = std::max(hi, at + half);
  }
  return {lo, hi};
}

class ObstacleArtTest : public GameplayTest {};

TEST_F(ObstacleArtTest, StripsRepeatTheirTileAtAnyLengthAndCoverTheirColliders) {
  struct Case {
    const char* id;
    float scale;
    int tiles;        // whole repeats that fit between the end pieces
    float halfLength; // of the collider's art at unit scale
  };
  // Spike teeth are 0.15 wide and the ends 0.06; lava waves 0.5 and its ends 0.12.
  const Case cases[] = {
      {"Spikes", 1, 9, 0.75f},  {"Spikes", 0.25f, 2, 0.75f}, {"Spikes", 4, 39, 0.75f},
      {"Lava", 1, 4, 1.0f},     {"Lava", 1.3f, 5, 1.0f},     {"Lava", 0.4f, 1, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " × " + std::to_string(c.scale));
    WriteLevels({MakeLevel(1, {-2, 4}, {2, 4}, {MakeObstacle(c.id, {0, -2}, 0, {c.scale, 1})})});
    GameManager& g = Play(1);
    Frame();
    auto strips = Strips(g, c.id);
    ASSERT_EQ(strips.size(), 1u);
    StripArt& s = *strips[0];
    EXPECT_EQ(s.tileCount(), c.tiles);
    EXPECT_TRUE(s.HasEnd(false));
    EXPECT_TRUE(s.HasEnd(true));
    auto [lo, hi] = Reach(s);
    EXPECT_NEAR(lo, -c.halfLength * c.scale, 0.005f);
    EXPECT_NEAR(hi, c.halfLength * c.scale, 0.005f);
  }
}

TEST_F(ObstacleArtTest, StripsLaidEndToEndJoinWithoutEndsOrANotch) {
  struct Case {
    const char* id;
    float baseY;  // a row through the strip's solid body, clear of its teeth and bubbles
    float scale;  // that makes the strip 3 units long
  };
  const Case cases[] = {{"Spikes", -0.1f, 2}, {"Lava", -0.2f, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    WriteLevels({MakeLevel(1, {-2, 4}, {2, 4},
                           {MakeObstacle(c.id, {-1.5f, 0}, 0, {c.scale, 1}), MakeObstacle(c.id, {1.5f, 0}, 0, {c.scale, 1}),
                            // One turned across the others meets neither.
                            MakeObstacle(c.id, {0, -2}, 90)})});
    GameManager& g = Play(1);
    Frame();
    auto strips = Strips(g, c.id);
    ASSERT_EQ(strips.size(), 3u);
    EXPECT_TRUE(strips[0]->HasEnd(false));
    EXPECT_FALSE(strips[0]->HasEnd(true)) << "the left strip's right end meets the right strip";
    EXPECT_FALSE(strips[1]->HasEnd(false));
    EXPECT_TRUE(strips[1]->HasEnd(true));
    EXPECT_TRUE(strips[2]->HasEnd(false) && strips[2]->HasEnd(true));

    // Across the join the body is one colour with no gap, where the old art showed the
    // cream field through two rounded corners.
    TexturePtr screen = RenderSystem::Find()->CaptureScreen();
    const Color body = ScreenAt(*screen, {-0.3f, c.baseY});
    for (float x = -0.05f; x <= 0.05f; x += 1 / kPixelsPerUnit)
      EXPECT_TRUE(SameColor(ScreenAt(*screen, {x, c.baseY}), body)) << "at x " << x;
  }
}

TEST_F(ObstacleArtTest, AStripFollowsTheScaleItIsGivenAfterItWasBuilt) {
  WriteLevels({MakeLevel(1, {-2, 4}, {2, 4}, {MakeObstacle("Spikes", {0, -2})})});
  GameManager& g = Play(1);
  Frame();
  StripArt& s = *Strips(g, "Spikes")[0];
  s.transform().SetLocalScale({2, 1, 1});
  Frames(2);
  EXPECT_EQ(s.tileCount(), 19);
  EXPECT_NEAR(Reach(s).second, 1.5f, 0.005f);
  int pieces = 0;
  for (auto& child : s.gameObject()->children()) pieces += child->name == "Art";
  EXPECT_EQ(pieces, 21) << "the old pieces are gone";
}

TEST_F(ObstacleArtTest, TheLiveWireShowsADarkCoreOnTheCreamField) {
  WriteLevels({MakeLevel(1, {-2, 4}, {2, 4}, {MakeObstacle("Wire", {0, 0})})});
  Play(1);
  // The wire blinks every 0.2 s; look while it is live.
  GameObject* live = nullptr;
  for (int i = 0; i < 30 && !(live && live->activeInHierarchy()); ++i) {
    Frame();
    live = Find("Live");
  }
  ASSERT_TRUE(live && live->activeInHierarchy());
  TexturePtr screen = RenderSystem::Find()->CaptureScreen();
  Keep("wire_live.png");
  int dark = 0, bright = 0;
  for (float x = -0.9f; x <= 0.9f; x += 0.01f)
    for (float y = -0.12f; y <= 0.12f; y += 0.01f) {
      const Color p = ScreenAt(*screen, {x, y});
      dark += p.r + p.g + p.b < 0.75f;
      bright += p.r > 0.95f && p.g > 0.8f && p.b < 0.6f;
    }
  EXPECT_GT(dark, 300) << "the cable";
  EXPECT_GT(bright, 300) << "the charge on it";
}

TEST_F(ObstacleArtTest, ABumperSwellsWhenABallHitsItAndSettlesBack) {
  WriteLevels({MakeLevel(1, {0.25f, 1}, {2.5f, 4}, {MakeObstacle("Bumper", {0, -1})})});
  GameManager& g = Play(1);
  GameObject* bumper = nullptr;
  for (auto& child : g.gameObject()->children())
    if (child->name == "Bumper") bumper = child.get();
  ASSERT_NE(bumper, nullptr);
  auto* pop = bumper->GetComponent<BumperPop>();
  Transform* art = bumper->transform.Find("Art");
  ASSERT_TRUE(pop && art);
  const float rest = art->localScale().x;
  RunScript(Stroke({{1.5f, 2.5f}}));  // a tap in open play releases the ball onto the bumper
  float largest = rest;
  bool popped = false;
  for (int i = 0; i < 90; ++i) {
    Frame();
    popped = popped || pop->popping();
    largest = std::max(largest, art->localScale().x);
  }
  EXPECT_TRUE(popped);
  EXPECT_GT(largest, rest * 1.1f);
  Frames(30);
  EXPECT_FALSE(pop->popping());
  EXPECT_FLOAT_EQ(art->localScale().x, rest);
}

TEST_F(ObstacleArtTest, TheWinBurstFillsTheSpaceAroundTheMeetingWithLight) {
  WriteLevels({MakeLevel(1, {-0.29f, 0.0f}, {0.29f, 0.0f}, {MakeObstacle("PlatformLong", {0, -1})})});
  GameManager& g = Play(1);
  TexturePtr before = RenderSystem::Find()->CaptureScreen();
  RunScript(Stroke({{-2, 3}, {-1.5f, 3}, {-1, 3}}));
  int frames = 0;
  while (!g.win && frames++ < 60) Frame();
  ASSERT_TRUE(g.win);
  const Vector3 at = g.pinkBallRigid->transform().position();
  GameObject* burst = Find("winning");
  ASSERT_NE(burst, nullptr);

  Frames(5);  // 0.08 s: the flash
  TexturePtr flash = RenderSystem::Find()->CaptureScreen();
  Keep("win_burst_flash.png");
  // Beside the balls, where nothing but the burst draws, the cream field glows warm.
  const Vector2 beside{at.x, at.y + 0.6f};
  const Color was = ScreenAt(*before, beside), now = ScreenAt(*flash, beside);
  EXPECT_GT(now.r, 0.9f);
  EXPECT_LT(now.b, was.b - 0.05f) << was.b << " → " << now.b;

  Frames(13);  // 0.3 s: the sparks are out
  TexturePtr spread = RenderSystem::Find()->CaptureScreen();
  Keep("win_burst.png");
  // Changed pixels between 1 and 2.2 units from the meeting, in each quarter around it.
  int quarters[4] = {};
  for (float r = 1.0f; r <= 2.2f; r += 0.05f)
    for (int a = 0; a < 360; a += 3) {
      const float rad = static_cast<float>(a) * Mathf::Deg2Rad;
      const Vector2 p{at.x + r * std::cos(rad), at.y + r * std::sin(rad)};
      if (!SameColor(ScreenAt(*spread, p), ScreenAt(*before, p))) ++quarters[a / 90];
    }
  for (int q = 0; q < 4; ++q) EXPECT_GT(quarters[q], 40) << "quarter " << q;

  int parts = 0;
  for (ParticleSystem* ps : FindObjectsOfType<ParticleSystem>()) parts += ps->isPlaying();
  EXPECT_GE(parts, 4) << "sparks, ring, flash and confetti";
  Frames(90);
  EXPECT_EQ(Find("winning"), nullptr) << "the effect is removed when its longest part is done";
}

TEST_F(ObstacleArtTest, TheLossBurstTakesTheColourOfTheLostBall) {
  struct Case {
    const char* ball;
    Vector2 pink, blue;
    bool pinkLost;
  };
  // The lost ball drops onto spikes; the other one stays on a platform far away.
  const Case cases[] = {{"pink", {-1.5f, 0}, {1.5f, 3}, true}, {"blue", {-1.5f, 3}, {1.5f, 0}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ball);
    const Vector2 lost = c.pinkLost ? c.pink : c.blue, kept = c.pinkLost ? c.blue : c.pink;
    WriteLevels({MakeLevel(1, c.pink, c.blue,
                           {MakeObstacle("Spikes", {lost.x, lost.y - 1}), MakeObstacle("PlatformShort", {kept.x, kept.y - 0.5f})})});
    GameManager& g = Play(1);
    RunScript(Stroke({{0, 4.5f}, {0.3f, 4.5f}, {0.6f, 4.5f}}));
    for (int i = 0; i < 120 && !g.gameOver; ++i) Frame();
    ASSERT_TRUE(g.gameOver);
    GameObject* fx = Find("explores");
    ASSERT_NE(fx, nullptr);
    const Color tint = fx->GetComponent<ParticleSystem>()->main.startColor;
    Frames(8);
    Keep((std::string("loss_burst_") + c.ball + ".png").c_str());
    const bool inItsColour = c.pinkLost ? tint.r > tint.b + 0.2f && tint.r > tint.g + 0.2f : tint.b > tint.r + 0.2f;
    EXPECT_TRUE(inItsColour) << tint.r << " " << tint.g << " " << tint.b;
  }
}

}  // namespace
