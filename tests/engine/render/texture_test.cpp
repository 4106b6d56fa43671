// Textures: PNG coding, pixel access, pictures from the resources, sprites, targets.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "engine/render/texture.h"
#include "engine/render/textures.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

void Pattern(Texture2D& t) {
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
      t.SetPixel(x, y, Color::FromBytes(x * 20 % 256, y * 30 % 256, (x + y) * 7 % 256, 255 - x * 10 % 200));
}

// Colour type of a PNG's header: 6 = RGBA, 2 = RGB; bit depth at byte 24.
int PngColourType(const std::vector<uint8_t>& png) { return png.size() > 25 ? png[25] : -1; }

void WriteFile(const std::filesystem::path& p, std::string_view text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

TEST(TextureTest, PngRoundTripKeepsSizeAndPixels) {
  struct Case {
    TextureFormat format;
    int width, height;
    int colourType;
  };
  const Case cases[] = {{TextureFormat::RGBA32, 7, 5, 6}, {TextureFormat::RGB24, 146, 260, 2},
                        {TextureFormat::ARGB32, 1, 1, 6}};
  for (const auto& c : cases) {
    Texture2D original(c.width, c.height, c.format);
    Pattern(original);
    original.Apply();
    std::vector<uint8_t> png = original.EncodeToPNG();
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(png[1], 'P');
    EXPECT_EQ(png[24], 8) << "8 bits a channel";
    EXPECT_EQ(PngColourType(png), c.colourType);

    Texture2D decoded(2, 2, original.hasAlpha() ? TextureFormat::ARGB32 : TextureFormat::RGB24);
    ASSERT_TRUE(decoded.LoadImage(png));
    ASSERT_EQ(decoded.width(), c.width);
    ASSERT_EQ(decoded.height(), c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) ASSERT_EQ(decoded.GetPixel(x, y), original.GetPixel(x, y)) << x << ", " << y;
  }
}

TEST(TextureTest, PixelOriginIsTheBottomLeft) {
  Texture2D t(2, 2);
  t.SetPixel(0, 0, {1, 0, 0, 1});  // bottom left
  t.SetPixel(1, 1, {0, 0, 1, 1});  // top right
  // Raw bytes are top row first: the top-right pixel is the second of the first row.
  EXPECT_EQ(t.rawTopDown()[4 + 2], 255);
  EXPECT_EQ(t.rawTopDown()[8 + 0], 255);
  EXPECT_EQ(t.GetPixel(0, 0), (Color{1, 0, 0, 1}));
  EXPECT_EQ(t.GetPixel(5, -3), t.GetPixel(1, 0)) << "reads clamp to the edge";
}

TEST(TextureTest, BadPictureBytesFailWithOneLineAndKeepTheTexture) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {{"empty", {}}, {"text", {'h', 'e', 'l', 'l', 'o'}},
                        {"cut PNG header", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0}}};
  for (const auto& c : cases) {
    Texture2D t(3, 4);
    LogCapture log;
    EXPECT_FALSE(t.LoadImage(c.bytes)) << c.what;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.what;
    EXPECT_EQ(t.width(), 3);
    EXPECT_EQ(t.height(), 4);
  }
}

class PictureFilesTest : public nimbrel::testing::EngineTest {
 protected:
  PictureFilesTest() {
    Resources::SetRoot(dataDir.path() / "Resources");
    Textures::ClearCache();
  }
  ~PictureFilesTest() override { Textures::ClearCache(); }
};

TEST_F(PictureFilesTest, PicturesLoadFromSvgAndPngByPathAndAreShared) {
  WriteFile(dataDir.path() / "Resources/Sprites/square.svg",
            "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
            "<rect width='40' height='20' fill='#ff0000'/></svg>");
  Texture2D png(3, 6);
  Pattern(png);
  auto bytes = png.EncodeToPNG();
  std::filesystem::create_directories(dataDir.path() / "Resources/Sprites");
  std::ofstream(dataDir.path() / "Resources/Sprites/dots.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

  struct Case {
    const char* path;
    int width, height;
  };
  const Case cases[] = {{"Sprites/square", 40, 20}, {"Sprites/dots", 3, 6}};
  for (const auto& c : cases) {
    TexturePtr t = Textures::Load(c.path);
    ASSERT_TRUE(t) << c.path;
    EXPECT_EQ(t->width(), c.width);
    EXPECT_EQ(t->height(), c.height);
    EXPECT_EQ(Textures::Load(c.path), t) << "loaded once";
  }
  EXPECT_EQ(Textures::Load("Sprites/square")->GetPixel(20, 10), (Color{1, 0, 0, 1}));
  EXPECT_EQ(Textures::Load("Sprites/dots")->GetPixel(2, 5), png.GetPixel(2, 5));

  SpritePtr s = Textures::LoadSprite("Sprites/square", 20);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->bounds(), (Vector2{2, 1}));
  EXPECT_EQ(s->pivot, (Vector2{0.5f, 0.5f}));
}

TEST_F(PictureFilesTest, AMissingOrBrokenPictureIsEmptyWithOneErrorLine) {
  WriteFile(dataDir.path() / "Resources/Sprites/broken.png", "not a picture");
  for (const char* path : {"Sprites/nothing_here", "Sprites/broken", "../outside"}) {
    LogCapture log;
    EXPECT_FALSE(Textures::Load(path)) << path;
    EXPECT_FALSE(Textures::LoadSprite(path)) << path;
    EXPECT_EQ(log.Count(LogLevel::Error), 2) << path << ": one line per call";
  }
}

TEST(TextureTest, ImpossibleSizesMakeOnePixelWithAnErrorLine) {
  for (auto [w, h] : {std::pair{0, 4}, std::pair{-3, -3}, std::pair{100000, 100000}}) {
    LogCapture log;
    Texture2D t(w, h);
    RenderTexture rt(w, h);
    EXPECT_EQ(t.width() * t.height(), 1);
    EXPECT_EQ(rt.width() * rt.height(), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
  }
}

TEST(TextureTest, SpritesMustLieInsideTheirTexture) {
  auto tex = std::make_shared<Texture2D>(8, 4);
  struct Case {
    Rect rect;
    bool ok;
  };
  const Case cases[] = {{{0, 0, 8, 4}, true},  {{2, 1, 3, 2}, true},   {{0, 0, 9, 4}, false},
                        {{-1, 0, 2, 2}, false}, {{0, 0, 0, 4}, false}, {{4, 2, 4, 3}, false}};
  for (const auto& c : cases) {
    LogCapture log;
    SpritePtr s = Sprite::Create(tex, c.rect, {0, 0});
    EXPECT_EQ(static_cast<bool>(s), c.ok) << c.rect.x << ", " << c.rect.y << ", " << c.rect.width << ", " << c.rect.height;
    EXPECT_EQ(log.Count(LogLevel::Error), c.ok ? 0 : 1);
  }
  LogCapture log;
  EXPECT_FALSE(Sprite::Create(nullptr, {0, 0, 1, 1}));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(TextureTest, TemporaryTargetsAreReusedAfterRelease) {
  RenderTexture* a = RenderTexture::GetTemporary(64, 32);
  RenderTexture* b = RenderTexture::GetTemporary(64, 32);
  EXPECT_NE(a, b);
  RenderTexture::active = a;
  RenderTexture::ReleaseTemporary(a);
  EXPECT_EQ(RenderTexture::active, nullptr) << "a released target is no longer the read source";
  EXPECT_EQ(RenderTexture::GetTemporary(64, 32), a);
  RenderTexture::ReleaseTemporary(a);
  RenderTexture::ReleaseTemporary(b);
  LogCapture log;
  RenderTexture own(4, 4);
  RenderTexture::ReleaseTemporary(&own);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
