// Textures: PNG coding, pixel access, pictures from the resources, sprites, targets.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "engine/render/detail/raster_cache.h"
#include "engine/render/texture.h"
#include "engine/render/textures.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

// Gives neighbouring pixels different colours along both axes, so a flipped row or swapped axes
// shows up in a comparison. Pixel (1, 2) gets bytes 20, 60, 21 and alpha 245. Alpha runs from 255
// down to 65 and so never reaches zero.
void Pattern(Texture2D& t) {
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
      t.SetPixel(x, y, Color::FromBytes(x * 20 % 256, y * 30 % 256, (x + y) * 7 % 256, 255 - x * 10 % 200));
}

// Colour type of a PNG's header: 6 = RGBA, 2 = RGB; bit depth at byte 24.
int PngColourType(const std::vector<uint8_t>& png) { return png.size() > 25 ? png[25] : -1; }

// Makes the parent folders first, since an ofstream creates none. The stream is a temporary,
// closed at the end of its statement, so the bytes are on disk when this returns. Binary mode and
// the view's own length keep NUL bytes in the text.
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
  // The sizes include a single pixel and an RGB24 picture whose rows are 146 × 3 = 438 bytes, not
  // a multiple of four, with more rows than a byte can count.
  const Case cases[] = {{TextureFormat::RGBA32, 7, 5, 6}, {TextureFormat::RGB24, 146, 260, 2},
                        {TextureFormat::ARGB32, 1, 1, 6}};
  for (const auto& c : cases) {
    Texture2D original(c.width, c.height, c.format);
    Pattern(original);
    original.Apply();
    std::vector<uint8_t> png = original.EncodeToPNG();
    // An ASSERT, because the next lines index into the bytes.
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(png[1], 'P');
    EXPECT_EQ(png[24], 8) << "8 bits a channel";
    EXPECT_EQ(PngColourType(png), c.colourType);

    // Starts at 2 × 2, so LoadImage has to replace the size as well as the pixels. The sizes are
    // asserted before the pixel loop, because GetPixel clamps and would otherwise compare edge
    // pixels without complaint.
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
  // A row is 2 × 4 = 8 bytes, so byte 8 is the red of the bottom-left pixel, the first of the
  // second row.
  EXPECT_EQ(t.rawTopDown()[8 + 0], 255);
  EXPECT_EQ(t.GetPixel(0, 0), (Color{1, 0, 0, 1}));
  // x 5 clamps to 1 and y -3 to 0, which is the bottom-right pixel, one this test has not set.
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
    // Begun after the texture is made, so only lines from the load are counted.
    LogCapture log;
    EXPECT_FALSE(t.LoadImage(c.bytes)) << c.what;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.what;
    EXPECT_EQ(t.width(), 3);
    EXPECT_EQ(t.height(), 4);
  }
}

class PictureFilesTest : public nimbrel::testing::EngineTest {
 protected:
  // The picture cache outlives a single test, and tests here reuse names such as Sprites/square,
  // so a kept picture could stand in for the file this test writes.
  PictureFilesTest() {
    Resources::SetRoot(dataDir.path() / "Resources");
    Textures::ClearCache();
  }
  // Runs before the base fixture is torn down, so the cached pictures go first.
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
    // The path has no extension: the same call has to find the .svg for one case and the .png for
    // the other.
    TexturePtr t = Textures::Load(c.path);
    ASSERT_TRUE(t) << c.path;
    EXPECT_EQ(t->width(), c.width);
    EXPECT_EQ(t->height(), c.height);
    // Compares the pointers, so a second decode with equal pixels would still fail.
    EXPECT_EQ(Textures::Load(c.path), t) << "loaded once";
  }
  EXPECT_EQ(Textures::Load("Sprites/square")->GetPixel(20, 10), (Color{1, 0, 0, 1}));
  // The top-right corner of the 3 × 6 picture. Its green is 5 × 30 = 150 against 0 in the bottom
  // row, so a picture loaded upside down is noticed.
  EXPECT_EQ(Textures::Load("Sprites/dots")->GetPixel(2, 5), png.GetPixel(2, 5));

  // At 20 pixels a unit, 40 × 20 pixels give bounds of 2 × 1 units, the full size and not half of
  // it. The pivot is not passed, so the check below is of its default, the centre.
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
    // Load and LoadSprite each report the failure, so the first failed call does not silence the
    // second for the same path.
    EXPECT_EQ(log.Count(LogLevel::Error), 2) << path << ": one line per call";
  }
}

// Decoding costs what a header claims, so a picture claiming too much is refused from its
// header, before anything is decoded, with the reason in its one line.
TEST_F(PictureFilesTest, PicturesOverTheLimitsAreRefusedFromTheirHeader) {
  // The first 100 bytes of a PNG whose header claims 65535 × 65535 pixels (16 GB).
  std::string claiming = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\xff\xff\0\0\xff\xff\x08\x06\0\0\0", 29);
  // Only zeros follow the header fields, so there is no picture data to decode and the refusal has
  // to come from the claimed size.
  claiming.resize(100, '\0');
  // Encodes a real picture, so the size is all that is wrong with the 8193 × 1 case. Texture2D
  // takes that width; it is loading that refuses it.
  auto png = [](int w, int h) {
    Texture2D t(w, h);
    const auto bytes = t.EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
  };
  auto svg = [](const std::string& attributes, const std::string& body = "<rect width='4' height='4'/>") {
    return "<?xml version='1.0'?>\n<svg xmlns='http://www.w3.org/2000/svg' " + attributes + ">" + body + "</svg>";
  };
  // Gives 2 numbers a point, as in "M0 0 L1 64 L2 0". 3000 points make 6000 numbers, over the
  // limit of 4000, yet at 7 bytes a point at most they stay far below the byte limit. 1000 points
  // make 2000 numbers and load.
  auto zigzag = [](int points) {
    std::string d = "M0 0";
    for (int i = 1; i < points; ++i) d += " L" + std::to_string(i % 64) + " " + std::to_string(i % 2 ? 64 : 0);
    return "<path d='" + d + "'/>";
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;  // empty: loads, at `width` × `height`
    int width = 0, height = 0;
  };
  // Lengths convert at 96 pixels an inch and drop the fraction: 300 cm is 300 / 2.54 × 96 =
  // 11338.58, so 11338, and 1 cm is 37. A side without an attribute comes from the viewBox alone,
  // without keeping the proportions: width 60 with a 30 × 20 viewBox gives 60 × 20. 3000 × 3000
  // passes the side limit but has 9,000,000 pixels.
  const Case cases[] = {
      {"a PNG claiming 65535 × 65535", claiming, "the PNG is 65535 × 65535 pixels, over the limit of 8192 a side"},
      {"a valid PNG a pixel too wide", png(8193, 1), "the PNG is 8193 × 1 pixels, over the limit"},
      {"a valid PNG at the widest", png(8192, 1), "", 8192, 1},
      {"a PNG with no header chunk", claiming.substr(0, 12) + "IDAT" + claiming.substr(16), "the PNG has no header (IHDR)"},
      {"an SVG of 100000 × 100000", svg("width='100000' height='100000'"), "the SVG is 100000 × 100000 pixels, over the limit"},
      {"an SVG of 3000 × 3000, over the pixels an SVG may have", svg("width='3000' height='3000'"),
       "over the limit of 8192 a side and 4194304 in all"},
      {"an SVG three metres wide", svg("width='300cm' height='1cm'"), "the SVG is 11338 × 37 pixels"},
      {"an SVG sized by a huge viewBox", svg("viewBox='0 0 20000 10'"), "the SVG is 20000 × 10 pixels"},
      {"an SVG of no size", svg(""), "the SVG gives no size"},
      {"an SVG with a second <svg> inside", svg("width='8' height='8'", "<svg width='9000' height='9000'/>"),
       "more than one <svg> element"},
      {"an SVG of a million points", svg("width='64' height='64'", zigzag(1000000)), "bytes long, over the limit of 262144"},
      {"an SVG of 3000 points", svg("width='64' height='64'", zigzag(3000)), "numbers, over the limit of 4000"},
      {"an SVG of tiny dashes along a long path",
       svg("width='64' height='64'", "<path d='M0 0 L100000 0' stroke='red' stroke-dasharray='0.001 0.001'/>"),
       "dash pattern of 0.002 is too short"},
      {"an SVG sized in inches", svg("width='1in' height='2in'"), "", 96, 192},
      {"an SVG sized by its viewBox", svg("viewBox='0,0,30,20'"), "", 30, 20},
      {"an SVG with a width and a viewBox", svg("width='60' viewBox='0 0 30 20'"), "", 60, 20},
      {"an SVG sized in em", svg("width='2em' height='2em' font-size='-5'"), "the SVG gives its size in em or ex"},
      {"an SVG whose viewBox number is longer than the loader reads",
       svg("viewBox='0 0 40 " + std::string(70, '0') + "6'"), "the SVG gives no size"},
      {"an SVG with a NUL byte, where the loader stops", std::string("<?xml \0?>", 10) + svg("width='8' height='8'"),
       "the SVG holds a NUL byte"},
      {"an SVG whose only <svg> is in a comment", "<!-- <svg width='8' height='8'> -->", "the SVG has no <svg> element"},
      {"an SVG of a huge number", svg("width='8' height='8'", "<path d='M0 0 L1e400 0'/>"), "larger than any drawing needs"},
      {"an SVG of a tiny viewBox", svg("width='8' height='8' viewBox='0 0 1e-9 1e-9'"), "viewBox of 1e-09 × 1e-09 is too small"},
      {"an SVG giving its width twice", svg("width='8' height='8' width='9000'"), "gives its width twice"},
      {"an SVG whose viewBox stops short", svg("viewBox='499' width='8' height='8'"), "viewBox is not four numbers"},
      {"an SVG of 1000 points", svg("width='64' height='64'", zigzag(1000)), "", 64, 64},
      {"the dashed wire", svg("width='400' height='60' viewBox='0 0 400 60'",
                              "<path d='M0 30 L400 30' stroke='#7b8499' stroke-width='8' stroke-dasharray='26 14'/>"),
       "", 400, 60},
      {"neither", "GIF89a\x01\0\x01\0", "neither a PNG nor an SVG picture"},
  };
  for (const Case& c : cases) {
    // Every case overwrites this one path, which has no extension, so the kind of picture must be
    // told from its bytes and an earlier case's picture must not come back.
    const auto file = dataDir.path() / "picture";
    WriteFile(file, c.bytes);
    LogCapture log;
    TexturePtr t = Textures::LoadFile(file);
    if (*c.reason == '\0') {
      ASSERT_TRUE(t) << c.what << ": " << (log.lines().empty() ? "" : log.lines().back().text);
      EXPECT_EQ(t->width(), c.width) << c.what;
      EXPECT_EQ(t->height(), c.height) << c.what;
      continue;
    }
    EXPECT_FALSE(t) << c.what;
    // Stops here on a wrong count, so that back() below has a line to read.
    ASSERT_EQ(log.Count(LogLevel::Error), 1) << c.what;
    EXPECT_TRUE(log.Contains(c.reason, LogLevel::Error)) << c.what << ": " << log.lines().back().text;
    // The same bytes from memory say the same.
    Texture2D fromMemory(2, 3);
    // A separate capture, since the first already holds the same reason from the file load and
    // would match whatever this load did.
    LogCapture again;
    EXPECT_FALSE(fromMemory.LoadImage({reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()})) << c.what;
    EXPECT_TRUE(again.Contains(c.reason, LogLevel::Error)) << c.what;
    EXPECT_EQ(fromMemory.width(), 2) << c.what;
  }
}

TEST_F(PictureFilesTest, AnSvgIsDrawnOnceThenReadFromTheRasterCacheWhileItsBytesAreTheSame) {
  namespace fs = std::filesystem;
  const fs::path cache = dataDir.path() / "cache";
  setenv("NIMBREL_CACHE_DIR", cache.c_str(), 1);
  const fs::path svg = dataDir.path() / "Resources/Sprites/square.svg";
  auto square = [](const char* fill) {
    return std::string("<svg xmlns='http://www.w3.org/2000/svg' width='8' height='4'><rect width='8' height='4' fill='") +
           fill + "'/></svg>";
  };
  // Takes the first .rgba file in directory order, which is unspecified, so it suits a folder
  // holding a single entry. The folder must exist or the iterator throws, so a load has to come
  // before any use of this.
  auto entry = [&] {
    for (const auto& e : fs::directory_iterator(cache / "pictures"))
      if (e.path().extension() == ".rgba") return e.path();
    return fs::path();
  };
  // Paints every pixel of the kept entry green, so a picture read from it shows as green.
  auto paintEntry = [&] {
    // Opened for reading as well as writing, because writing alone would empty the file.
    std::fstream f(entry(), std::ios::binary | std::ios::in | std::ios::out);
    // The pixels are the last 8 × 4 × 4 = 128 bytes of the entry, so seeking from the end leaves
    // whatever comes before them untouched.
    f.seekp(-8 * 4 * 4, std::ios::end);
    for (int i = 0; i < 8 * 4; ++i) f.write("\x00\xff\x00\xff", 4);
  };
  // One byte short is enough to make the entry unusable.
  auto cutEntry = [&] { fs::resize_file(entry(), fs::file_size(entry()) - 1); };
  struct Case {
    const char* what;
    std::function<void()> before;
    Color expected;
  };
  // The order matters, as each case starts from the file and entry the last one left. Green is
  // never in the SVG, so green means the entry was read, while red or blue means the SVG was
  // drawn.
  const Case cases[] = {
      {"first load: drawn", [&] { WriteFile(svg, square("#ff0000")); }, Color::FromBytes(255, 0, 0)},
      {"same bytes: from the cache", paintEntry, Color::FromBytes(0, 255, 0)},
      {"changed bytes: drawn again", [&] { WriteFile(svg, square("#0000ff")); }, Color::FromBytes(0, 0, 255)},
      {"the new drawing is kept", paintEntry, Color::FromBytes(0, 255, 0)},
      {"a cut entry: drawn again", cutEntry, Color::FromBytes(0, 0, 255)},
  };
  for (const auto& c : cases) {
    c.before();
    TexturePtr t = Textures::LoadFile(svg);
    ASSERT_TRUE(t) << c.what;
    EXPECT_EQ(t->width(), 8) << c.what;
    EXPECT_EQ(t->GetPixel(3, 2), c.expected) << c.what;
  }
  // A picture from the cache, changed in memory, leaves its entry as it was.
  const Color green = Color::FromBytes(0, 255, 0);
  // The last case left a whole blue entry. Painting it green again tells a read of the entry from
  // a new drawing.
  paintEntry();
  Textures::ClearCache();
  {
    TexturePtr t = Textures::LoadFile(svg);
    ASSERT_TRUE(t);
    t->SetPixel(3, 2, Color::white());
    EXPECT_EQ(t->GetPixel(3, 2), Color::white());
    EXPECT_EQ(t->GetPixel(0, 0), green);
  }
  // Drops the picture held in memory, so the next load has to go back to the entry on disk; white
  // at (3, 2) would mean the change had reached it.
  Textures::ClearCache();
  TexturePtr again = Textures::LoadFile(svg);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetPixel(3, 2), green);
  // The variable belongs to the whole process and would point later tests at this test's folder.
  unsetenv("NIMBREL_CACHE_DIR");
}

TEST(TextureTest, ImpossibleSizesMakeOnePixelWithAnErrorLine) {
  // A zero side, negative sides, and a size whose 10,000,000,000 pixels do not fit in a 32-bit
  // int.
  for (auto [w, h] : {std::pair{0, 4}, std::pair{-3, -3}, std::pair{100000, 100000}}) {
    LogCapture log;
    Texture2D t(w, h);
    RenderTexture rt(w, h);
    EXPECT_EQ(t.width() * t.height(), 1);
    EXPECT_EQ(rt.width() * rt.height(), 1);
    // One line from each of the two constructors.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
  }
}

TEST(TextureTest, SpritesMustLieInsideTheirTexture) {
  auto tex = std::make_shared<Texture2D>(8, 4);
  struct Case {
    Rect rect;
    bool ok;
  };
  // Touching the edges is allowed, as the full 8 × 4 shows. The last case fits across, 4 + 4 = 8,
  // but reaches 2 + 3 = 5 in a height of 4.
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
  // b is still out, so the only released target of this size is a. This call takes it out again,
  // hence the second release below.
  EXPECT_EQ(RenderTexture::GetTemporary(64, 32), a);
  RenderTexture::ReleaseTemporary(a);
  RenderTexture::ReleaseTemporary(b);
  LogCapture log;
  // Not taken from GetTemporary, so handing it back is an error and it stays owned by this scope.
  RenderTexture own(4, 4);
  RenderTexture::ReleaseTemporary(&own);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace

// The raster cache stays bounded: past its size, the entries used longest ago go, the
// newest stay, and files that are not entries are left alone.
TEST(RasterCacheTest, PastItsSizeTheEntriesUsedLongestAgoGo) {
  namespace fs = std::filesystem;
  nimbrel::testing::TempDir dir;
  // Read once, so the ages differ by exactly the hours given.
  const auto now = fs::file_time_type::clock::now();
  auto write = [&](const std::string& name, size_t bytes, int hoursAgo) {
    std::ofstream(dir.path() / name, std::ios::binary) << std::string(bytes, 'x');
    // Set after the stream has closed, since writing would move the time to the present.
    fs::last_write_time(dir.path() / name, now - std::chrono::hours(hoursAgo));
  };
  write("old.rgba", 400, 30);
  write("older.rgba", 400, 40);
  write("recent.rgba", 400, 2);
  write("newest.rgba", 400, 0);
  // Older and larger than any entry: if it counted, the first call would already be over its limit
  // and this file would be the first to go.
  write("notes.txt", 4000, 50);
  PruneRasterCache(dir.path(), 2000);  // 1,600 bytes of entries: nothing to do
  EXPECT_TRUE(fs::exists(dir.path() / "older.rgba"));
  // Past the limit, pruning goes on to three quarters of it: 1600 falls to 1200, 800, then 400.
  // That is why recent.rgba goes too, although 800 was already under 1000.
  PruneRasterCache(dir.path(), 1000);  // down to 750
  EXPECT_FALSE(fs::exists(dir.path() / "older.rgba"));
  EXPECT_FALSE(fs::exists(dir.path() / "old.rgba"));
  EXPECT_FALSE(fs::exists(dir.path() / "recent.rgba"));
  EXPECT_TRUE(fs::exists(dir.path() / "newest.rgba"));
  EXPECT_TRUE(fs::exists(dir.path() / "notes.txt"));
}
