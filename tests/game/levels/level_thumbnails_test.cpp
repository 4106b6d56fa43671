// The built-in thumbnails: one per shipped level, of the size the level pages expect, and
// what SnapShot puts in them.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "engine/platform/resources.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/render/textures.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_thumbnails.h"
#include "game/levels/levels_resource.h"
#include "game/replay/play_session.h"
#include "tests/support/gameplay_fixture.h"

using namespace engine;
using namespace nimbrel;

namespace {

const std::filesystem::path kSource = NIMBREL_SOURCE_DIR;

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Width, height, bit depth and colour type from a PNG's header chunk.
struct PngHeader {
  uint32_t width = 0, height = 0;
  int bitDepth = 0, colorType = -1;
};
PngHeader ReadHeader(const std::string& png) {
  PngHeader h;
  if (png.size() < 26 || png.compare(12, 4, "IHDR") != 0) return h;
  auto be = [&](size_t at) {
    return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
           (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
  };
  h.width = be(16);
  h.height = be(20);
  h.bitDepth = uint8_t(png[24]);
  h.colorType = uint8_t(png[25]);
  return h;
}

TEST(Thumbnails, EveryShippedLevelHasOneOfTheRightSize) {
  Resources::SetRoot(kSource / "Assets/_NimbrelGame/Resources");
  const auto& levels = LevelsResource::Levels();
  ASSERT_FALSE(levels.empty());
  for (const LevelData& level : levels) {
    SCOPED_TRACE(level.levelNumber);
    const std::string png = ReadFile(kSource / LevelManager::ScreenshotPath(level.levelNumber));
    ASSERT_FALSE(png.empty()) << "no thumbnail: run nimbrel --bake";
    const PngHeader h = ReadHeader(png);
    EXPECT_EQ(h.width, uint32_t(LevelManager::ssWidth));
    EXPECT_EQ(h.height, uint32_t(LevelManager::ssHeight));
    EXPECT_EQ(h.bitDepth, 8);
    EXPECT_EQ(h.colorType, 6);  // RGBA
    // The game finds it as a picture resource.
    EXPECT_TRUE(Resources::Find("Screenshots/" + std::to_string(level.levelNumber), {".png"}));
  }
}

TEST(ScreenshotPath, IsTheProjectPathOfTheResource) {
  EXPECT_EQ(LevelManager::ScreenshotPath(7), "Assets/_NimbrelGame/Resources/Screenshots/7.png");
}

// A level of our own, baked into a project folder of our own.
class SnapShotTest : public nimbrel::testing::GameplayTest {
 protected:
  SnapShotTest() {
    WriteLevels({nimbrel::testing::MakeLevel(1, {-1.5f, 2}, {1.5f, -2})});
    LevelManager::projectFolder = dataDir.path() / "project";
  }
  ~SnapShotTest() override { LevelManager::projectFolder.clear(); }

  TexturePtr Picture() {
    TexturePtr t = Textures::LoadFile(LevelManager::projectFolder / LevelManager::ScreenshotPath(1));
    EXPECT_NE(t, nullptr);
    return t;
  }
  // The thumbnail's pixel showing world point `w` (camera at the origin, 10 units high).
  static Color At(const Texture2D& t, Vector2 w, int dx = 0, int dy = 0) {
    const float ppu = static_cast<float>(t.height()) / 10.0f;
    return t.GetPixel(static_cast<int>(t.width() / 2 + w.x * ppu) + dx, static_cast<int>(t.height() / 2 + w.y * ppu) + dy);
  }
  // Some pixel within two of `w` passes `test` (a ball is a few pixels across, eyes and all).
  template <typename F> static bool Near(const Texture2D& t, Vector2 w, F test) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (test(At(t, w, dx, dy))) return true;
    return false;
  }
};

TEST_F(SnapShotTest, ShowsTheLevelsFullHeightWithTheFieldBeyondItsSides) {
  engineInstance.reset();  // the baker runs an engine of its own
  auto baked = BakeThumbnail(1);
  ASSERT_TRUE(baked) << baked.error();
  TexturePtr picture = Picture();
  ASSERT_NE(picture, nullptr);
  const Texture2D& t = *picture;
  ASSERT_EQ(t.width(), LevelManager::ssWidth);
  ASSERT_EQ(t.height(), LevelManager::ssHeight);
  EXPECT_TRUE(Near(t, {-1.5f, 2}, [](Color c) { return c.r > c.b + 0.2f && c.r > c.g + 0.3f; }));
  EXPECT_TRUE(Near(t, {1.5f, -2}, [](Color c) { return c.b > c.r + 0.3f; }));
  // Beyond the field's 5.6 units of width: the camera's background, edge to edge in height.
  for (int y : {0, 64, 129})
    for (int x : {0, 10, 219, 229}) EXPECT_EQ(ToColor32(t.GetPixel(x, y)), (Color32{253, 246, 236, 255})) << x << "," << y;
  engineInstance = std::make_unique<Engine>();
}

TEST_F(SnapShotTest, HidesTheHintWhileItTakesThePicture) {
  StartPlay(1);
  Frame();
  GameObject* hint = GameObject::Create("Hint");
  hint->tag = "Hint";
  auto* sprite = hint->AddComponent<SpriteRenderer>();
  auto green = std::make_shared<Texture2D>(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) green->SetPixel(x, y, Color::FromBytes(0, 255, 0));
  green->Apply();
  sprite->sprite = Sprite::Create(green, {0, 0, 8, 8}, {0.5f, 0.5f}, 1);  // 8 units square
  auto* manager = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
  bool taken = false;
  manager->snapShotTaken.Subscribe([&](int level, bool ok) { taken = ok && level == 1; });
  manager->TakeScreenshot(1);
  EXPECT_FALSE(hint->activeSelf());
  Frames(2);
  ASSERT_TRUE(taken);
  EXPECT_TRUE(hint->activeSelf());
  TexturePtr picture = Picture();
  ASSERT_NE(picture, nullptr);
  EXPECT_NE(ToColor32(At(*picture, {0, 0})), (Color32{0, 255, 0, 255}));
  // Without the hiding, the same camera shows it.
  RenderTexture target(LevelManager::ssWidth, LevelManager::ssHeight);
  Camera::main()->targetTexture = &target;
  Camera::main()->Render();
  Camera::main()->targetTexture = nullptr;
  RenderTexture::active = &target;
  Texture2D shown(LevelManager::ssWidth, LevelManager::ssHeight);
  shown.ReadPixels({0, 0, float(LevelManager::ssWidth), float(LevelManager::ssHeight)}, 0, 0);
  RenderTexture::active = nullptr;
  EXPECT_EQ(ToColor32(At(shown, {0, 0})), (Color32{0, 255, 0, 255}));
}

}  // namespace
