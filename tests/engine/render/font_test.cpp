// Text through SDL_ttf with the fontconfig face for Latin and Chinese.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iomanip>

#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/render/render_system.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

class FontTest : public nimbrel::testing::EngineTest {};

TEST_F(FontTest, TheDefaultFaceCoversLatinAndChinese) {
  Font* font = Font::Default();
  ASSERT_TRUE(font) << "fonts-wqy-microhei (scripts/install-deps) should provide one";
  // The list holds the same character in its simplified and traditional forms, so a face with only
  // one of the two sets fails.
  for (char32_t c : {U'A', U'z', U'7', U'中', U'关', U'關', U'币'}) EXPECT_TRUE(font->HasGlyph(c)) << static_cast<int>(c);
}

TEST_F(FontTest, MeasuringGrowsWithTextAndSize) {
  Font* font = Font::Default();
  ASSERT_TRUE(font);
  struct Case {
    const char* text;
    int size;
  };
  // The order matters: each "Level" row at size 40 must be wider than the one before it. The size
  // 80 and Chinese rows are left out of that comparison and only need a width and a plausible
  // height.
  const Case cases[] = {{"Level", 40}, {"Level 12", 40}, {"Level 12", 80}, {"关卡", 40}};
  float lastWidth = 0;
  for (const auto& c : cases) {
    Vector2 s = font->Measure(c.text, c.size);
    EXPECT_GT(s.x, 0) << c.text;
    EXPECT_GE(s.y, c.size * 0.9f) << c.text;
    if (c.size == 40 && std::string_view(c.text).starts_with("Level")) {
      EXPECT_GT(s.x, lastWidth);
      lastWidth = s.x;
    }
  }
  // Twice the size should give twice the width; the slack of 4 allows for glyph widths that do not
  // scale exactly.
  EXPECT_NEAR(font->Measure("Level 12", 80).x, 2 * font->Measure("Level 12", 40).x, 4);
  EXPECT_GT(font->LineHeight(40), 0);
}

TEST_F(FontTest, DrawnTextColoursTheTargetWhereItWasDrawn) {
  engineInstance->AddSystem(RenderSystem::CreateHeadless());
  RenderSystem& rs = *RenderSystem::GetOrAddHeadless();
  Font* font = Font::Default();
  ASSERT_TRUE(font);
  struct Case {
    const char* text;
    Color ink, paper;
  };
  const Case cases[] = {{"中文 Text", {0, 1, 0, 1}, Color::black()},
                        {"码", Color::black(), Color::white()},
                        {"Level 3", {1, 0, 0, 1}, Color::white()}};
  for (const auto& c : cases) {
    RenderTexture target(400, 100);
    rs.SetTarget(&target);
    rs.Clear(c.paper);
    Vector2 drawn = font->Draw(c.text, 48, c.ink, {10, 20});
    EXPECT_GT(drawn.x, 30) << c.text;
    // The target is released before it is read back, and so that it is no longer the current one
    // when it goes out of scope at the end of the round.
    rs.SetTarget(nullptr);

    std::vector<uint8_t> px(400 * 100 * 4);
    ASSERT_TRUE(rs.ReadPixels(&target, {0, 0, 400, 100}, px.data()));
    const Color32 ink = ToColor32(c.ink), paper = ToColor32(c.paper);
    int inkInside = 0, markedOutside = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 400; ++x) {
        // Four bytes a pixel, rows packed without padding: pixel (10, 20) starts at byte (20 * 400
        // + 10) * 4 = 32040.
        const uint8_t* p = &px[(y * 400 + x) * 4];
        const bool inside = x >= 10 && x < 10 + drawn.x && y >= 20 && y < 20 + drawn.y;
        // Ink is matched loosely because smoothed glyph edges blend with the paper, while paper
        // must match exactly. Even a faint mark outside the measured box therefore counts, which
        // ties the size Draw returns to what it really painted.
        const bool isInk = std::abs(p[0] - ink.r) < 40 && std::abs(p[1] - ink.g) < 40 && std::abs(p[2] - ink.b) < 40;
        const bool isPaper = p[0] == paper.r && p[1] == paper.g && p[2] == paper.b;
        if (inside && isInk) ++inkInside;
        if (!inside && !isPaper) ++markedOutside;
      }
    EXPECT_GT(inkInside, 100) << c.text;
    EXPECT_EQ(markedOutside, 0) << c.text;
  }
}

TEST_F(FontTest, AnUnreadableFontFileIsEmptyWithAnErrorLine) {
  LogCapture log;
  EXPECT_FALSE(Font::Open(dataDir.path() / "missing.ttf"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace

// The face found is remembered while its file stays as it was: a remembered face is taken
// without asking fontconfig, and one whose file has changed, or gone, is looked for again.
TEST_F(FontTest, TheFaceFoundIsRememberedWhileItsFileStaysAsItWas) {
  namespace fs = std::filesystem;
  // A cache directory inside the test's own data keeps the search away from the user's remembered
  // face.
  const fs::path cache = dataDir.path() / "cache";
  setenv("NIMBREL_CACHE_DIR", cache.c_str(), 1);
  fs::path found;
  int index = -1;
  ASSERT_TRUE(FindDefaultFace(found, index));
  ASSERT_TRUE(fs::exists(cache / "font.txt"));

  // A copy of the face, remembered in its place, is what the next search gives.
  const fs::path copy = dataDir.path() / "copy.ttc";
  // The copy has the same contents under another path, so getting `copy` back shows that the
  // memory was used, and getting `found` shows that a search took place.
  fs::copy_file(found, copy);
  struct stat st {};
  ASSERT_EQ(stat(copy.c_str(), &st), 0);
  // Writes the two lines the search reads back: the path, then index, size and modification time.
  // Nanoseconds are padded to nine digits, so 5000000 becomes .005000000. The stream is a
  // temporary, closed at the end of the statement, so the file is complete before the next search.
  auto remember = [&](const fs::path& file, long long size, long long seconds, long nanoseconds) {
    std::ofstream(cache / "font.txt", std::ios::trunc)
        << file.string() << '\n' << index << ' ' << size << ' ' << seconds << '.' << std::setw(9) << std::setfill('0')
        << nanoseconds << '\n';
  };
  struct Case {
    const char* what;
    std::function<void()> before;
    fs::path expected;
  };
  // The second row shifts only the time by five seconds and keeps the size, so the time alone must
  // be enough to reject the entry. The last row has an empty path, a negative index and a size
  // that is no number.
  const Case cases[] = {
      {"remembered and unchanged: taken", [&] { remember(copy, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec); }, copy},
      {"changed since: looked for again",
       [&] { remember(copy, st.st_size, st.st_mtim.tv_sec - 5, st.st_mtim.tv_nsec); }, found},
      {"gone: looked for again",
       [&] { remember(dataDir.path() / "gone.ttc", st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec); }, found},
      {"unreadable memory: looked for again", [&] { std::ofstream(cache / "font.txt") << "\n-3 x\n"; }, found},
  };
  for (const Case& c : cases) {
    // Every row rewrites font.txt first, so whatever an earlier search stored there has no effect
    // on this one.
    c.before();
    fs::path got;
    int gotIndex = -1;
    ASSERT_TRUE(FindDefaultFace(got, gotIndex)) << c.what;
    EXPECT_EQ(got, c.expected) << c.what;
    EXPECT_EQ(gotIndex, index) << c.what;
  }
  // The variable belongs to the whole process and would otherwise point later tests at this test's
  // directory.
  unsetenv("NIMBREL_CACHE_DIR");
}
