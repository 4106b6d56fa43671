// Baking: every level's thumbnail and hint picture from the levels file and the solutions,
// the solutions played, the levels file only read.

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/render/texture.h"
#include "engine/render/textures.h"
#include "game/levels/hint_picture.h"
#include "game/levels/level_bake.h"
#include "game/levels/levels_resource.h"
#include "game/replay/solution_sketch.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/gameplay_fixture.h"

using namespace engine;
using namespace nimbrel;

namespace {

class BakeTest : public nimbrel::testing::EditorTest {
 protected:
  BakeTest() {
    // Stacked balls over a platform: whatever lets them go wins.
    LevelData one = nimbrel::testing::MakeLevel(1, {0, 1}, {0, -1}, {nimbrel::testing::MakeObstacle("PlatformLong", {0, -1.5f})});
    one.hintData.position = {-1.45f, -3};
    LevelData two = one;
    two.levelNumber = 2;
    two.hintData.position = {0, 0};
    two.hintData.rotation = Quaternion::AngleZ(90);
    two.hintData.scale = {2, 2};
    auto written = LevelsResource::Write(LevelsFile(), {one, two});
    EXPECT_TRUE(written) << written.error();
    engineInstance.reset();  // the bake makes engines of its own
  }
  ~BakeTest() override { engineInstance = std::make_unique<Engine>(); }

  // A short stroke low on the left: it lets the balls go, and is what the hint shows.
  static Replay Solution(int level) {
    Replay r;
    r.level = level;
    for (int i = 0; i < 5; ++i) r.frames.push_back({0, WorldToScreen({0, 0})});
    for (int i = 0; i <= 10; ++i)
      r.frames.push_back({uint8_t(i == 0 ? ReplayFrame::kPressed | ReplayFrame::kHeld : ReplayFrame::kHeld),
                          WorldToScreen({-2 + 0.1f * i, -3})});
    r.frames.push_back({ReplayFrame::kReleased, WorldToScreen({-1, -3})});
    return r;
  }
  int Bake(std::string& output) {
    std::FILE* out = std::tmpfile();
    const int rc = BakeLevels(out);
    std::rewind(out);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) output.append(buffer, n);
    std::fclose(out);
    return rc;
  }
  Vector2 PictureSize(const std::filesystem::path& file) {
    Engine e;
    TexturePtr t = Textures::LoadFile(file);
    return t ? Vector2{float(t->width()), float(t->height())} : Vector2{0, 0};
  }
};

TEST_F(BakeTest, MakesEveryPictureReportsTheUnsolvedAndNeverWritesTheLevelsFile) {
  std::filesystem::create_directories(SolutionFile(1).parent_path());
  ASSERT_TRUE(Solution(1).Save(SolutionFile(1).string()));
  const std::string levelsBefore = ReadText(LevelsFile());

  std::string output;
  EXPECT_EQ(Bake(output), 1) << output;
  EXPECT_NE(output.find("level 1: thumbnail, hint"), std::string::npos) << output;
  EXPECT_NE(output.find("solution wins"), std::string::npos) << output;
  EXPECT_NE(output.find("level 2: thumbnail; FAULT: no solution"), std::string::npos) << output;
  EXPECT_NE(output.find("without a winning solution: 2"), std::string::npos) << output;
  EXPECT_EQ(ReadText(LevelsFile()), levelsBefore);
  for (int n : {1, 2})
    EXPECT_EQ(PictureSize(project / LevelManager::ScreenshotPath(n)),
              (Vector2{float(LevelManager::ssWidth), float(LevelManager::ssHeight)}));
  // The hint of level 1 sits in the middle of the stroke's drawn points (-1.9 to -1.0 at
  // y -3): the picture spans them and the pen's margin of 0.15, at 200 pixels a unit.
  const Vector2 hint1 = PictureSize(resources / "Hints/hint1.png");
  EXPECT_NEAR(hint1.x, 240, 1);
  EXPECT_NEAR(hint1.y, 60, 1);

  // With a solution for level 2 too, all is well. Its hint is turned a quarter and twice
  // the size: the picture is drawn in that frame, half as many pixels, on its side.
  ASSERT_TRUE(Solution(2).Save(SolutionFile(2).string()));
  output.clear();
  EXPECT_EQ(Bake(output), 0) << output;
  EXPECT_NE(output.find("0 with faults"), std::string::npos) << output;
  EXPECT_EQ(ReadText(LevelsFile()), levelsBefore);
  const Vector2 hint2 = PictureSize(resources / "Hints/hint2.png");
  // In its frame the points are at x -1.5, y 0.5 to 0.95.
  EXPECT_NEAR(hint2.x, 660, 1);
  EXPECT_NEAR(hint2.y, 440, 1);
}

TEST_F(BakeTest, ASolutionThatLosesIsReported) {
  std::filesystem::create_directories(SolutionFile(1).parent_path());
  Replay idle = Solution(1);
  idle.frames.resize(5);  // never lets the balls go
  ASSERT_TRUE(idle.Save(SolutionFile(1).string()));
  ASSERT_TRUE(Solution(2).Save(SolutionFile(2).string()));
  std::string output;
  EXPECT_EQ(Bake(output), 1) << output;
  EXPECT_NE(output.find("level 1: thumbnail; FAULT: hint picture: the solution draws no stroke; FAULT: the solution "
                        "does not finish within 15 s"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("without a winning solution: 1"), std::string::npos) << output;
}

}  // namespace
