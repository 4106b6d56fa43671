// Where the window opens, from the displays' usable areas and the place it was left in.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/prefs.h"
#include "engine/platform/window_placement.h"
#include "tests/support/engine_fixture.h"

using engine::Prefs;
using engine::WindowBorders;
using engine::WindowRect;
namespace WindowPlacement = engine::WindowPlacement;

namespace {

TEST(WindowPlacementTest, OpensWhollyOnAUsableAreaAndKeepsWhereItWasLeft) {
  // An empty `saved` stands for a first run. Both `saved` and `expected` are the window without
  // its borders, which is why y never comes out above the title bar's 30.
  struct Case {
    const char* name;
    std::vector<WindowRect> areas;
    WindowBorders borders;
    std::optional<WindowRect> saved;
    WindowRect expected;
  };
  const WindowRect fullHd{0, 0, 1920, 1040};  // a 1080p screen less a 40 px panel
  const WindowBorders titleBar{30, 0, 0, 0};
  // The first row leaves 1040 - 30 = 1010 px under the title bar, so 540 x 960 fits unscaled: x =
  // (1920 - 540) / 2 = 690 and y = 30 + (1010 - 960) / 2 = 55. The laptop leaves only 698 px, so
  // the width becomes 540 * 698 / 960, about 393. A saved size is treated differently: 800 x 1200
  // on the laptop is cut to 800 x 698, without keeping its proportions.
  const Case cases[] = {
      {"a large display: the design size, centred", {fullHd}, titleBar, {}, {690, 55, 540, 960}},
      {"a laptop's 1366 x 728: scaled to the height, centred", {{0, 0, 1366, 728}}, titleBar, {}, {486, 30, 393, 698}},
      {"a narrow display: scaled to the width", {{0, 0, 400, 2000}}, {}, {}, {0, 644, 400, 711}},
      {"an area that does not start at the origin", {{100, 50, 600, 500}}, {}, {}, {259, 50, 281, 500}},
      {"borders on every side are kept on the area", {{0, 0, 600, 1000}}, {20, 5, 5, 5}, {}, {30, 27, 540, 960}},
      {"where it was left", {fullHd}, titleBar, WindowRect{100, 80, 600, 900}, {100, 80, 600, 900}},
      {"left hanging off the right: moved back on", {fullHd}, titleBar, WindowRect{1500, 80, 540, 960}, {1380, 80, 540, 960}},
      {"left under the title bar's room: moved down", {fullHd}, titleBar, WindowRect{100, 0, 540, 960}, {100, 30, 540, 960}},
      {"left larger than the display now is: shrunk and moved on", {{0, 0, 1366, 728}}, titleBar,
       WindowRect{200, 100, 800, 1200}, {200, 30, 800, 698}},
      {"on a display that is gone: centred on the first", {fullHd}, titleBar, WindowRect{3000, 100, 540, 960},
       {690, 55, 540, 960}},
      {"on the second display: stays there", {fullHd, {1920, 0, 1280, 1024}}, titleBar, WindowRect{2200, 40, 540, 960},
       {2200, 40, 540, 960}},
      {"on the second display, hanging off its foot", {fullHd, {1920, 0, 1280, 1024}}, titleBar,
       WindowRect{2200, 300, 540, 960}, {2200, 64, 540, 960}},
      {"a stored size too small to use: the design size", {fullHd}, titleBar, WindowRect{100, 100, 10, 0},
       {690, 55, 540, 960}},
      {"a stored negative size: the design size", {fullHd}, titleBar, WindowRect{100, 100, -540, -960},
       {690, 55, 540, 960}},
      {"no display known: the design size", {}, titleBar, {}, {0, 0, 540, 960}},
  };
  for (const Case& c : cases) {
    const WindowRect r = WindowPlacement::Place(c.areas, c.borders, 540, 960, c.saved);
    EXPECT_EQ(r, c.expected) << c.name << ": got " << r.x << ", " << r.y << ", " << r.width << " x " << r.height;
    // Besides the exact numbers, the frame with its borders must lie on the area that holds the
    // window's left edge. With no areas this loop checks nothing.
    for (const WindowRect& area : c.areas) {
      // Comparing x alone is enough to pick the area because the displays in the table stand side
      // by side, never one above the other.
      if (r.x < area.x || r.x >= area.x + area.width) continue;
      EXPECT_GE(r.y - c.borders.top, area.y) << c.name;
      EXPECT_LE(r.x + r.width + c.borders.right, area.x + area.width) << c.name;
      EXPECT_LE(r.y + r.height + c.borders.bottom, area.y + area.height) << c.name;
    }
  }
}

// The shell's `command -v` exits with 0 only if it finds the program, so nothing is started here.
bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// Runs the scenes program as a separate process and judges it by what it leaves behind: both sides
// use the store in dataDir, so the window's place can be read, or planted, through Prefs between
// runs.
class WindowPlacementRunTest : public nimbrel::testing::EngineTest {
 protected:
  // The test program's window for a few frames on an X screen of `screen` ("600x700").
  // The test's store is closed meanwhile, so that the program has it to itself.
  void RunOn(const std::string& screen) {
    Prefs::Close();
    // `-a` lets xvfb-run pick a free display number, so runs side by side do not collide. Leak
    // detection is off because a leak report would turn the exit status, which is checked below,
    // into a failure.
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 NIMBREL_DATA_DIR='" + dataDir.path().string() +
                            "' xvfb-run -a -s '-screen 0 " + screen + "x24' '" + NIMBREL_SCENES_BINARY +
                            "' --frames 5 >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  static WindowRect Stored() {
    return {Prefs::GetInt("WindowX"), Prefs::GetInt("WindowY"), Prefs::GetInt("WindowWidth"),
            Prefs::GetInt("WindowHeight")};
  }
};

// On a screen smaller than the window, it opens scaled to fit and centred; the next run opens
// it where it was left, and a place left off the screen is not kept.
TEST_F(WindowPlacementRunTest, TheWindowFitsASmallScreenAndIsKeptBetweenRuns) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  RunOn("600x700");
  // The numbers imply a 32 px title bar: the height is 700 - 32 = 668, the width 540 * 668 / 960,
  // about 376, and x = (600 - 376) / 2 = 112.
  EXPECT_EQ(Stored(), (WindowRect{112, 32, 376, 668})) << "under the assumed title bar, centred";
  // Only x is changed; the other three values are still those the first run stored, so the second
  // run must bring them back untouched.
  Prefs::SetInt("WindowX", 20);
  RunOn("600x700");
  EXPECT_EQ(Stored(), (WindowRect{20, 32, 376, 668})) << "where it was left";
  Prefs::SetInt("WindowX", 5000);
  RunOn("1280x1024");
  // The stored 376 x 668 is dropped along with the position: the design size returns, at x = (1280
  // - 540) / 2 = 370 and y = 32 + (1024 - 32 - 960) / 2 = 48.
  EXPECT_EQ(Stored(), (WindowRect{370, 48, 540, 960})) << "left off the screen: as on a first run";
}

}  // namespace
