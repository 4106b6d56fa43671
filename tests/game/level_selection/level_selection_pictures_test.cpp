// Pictures of the level selection for looking at, not checked: set NIMBREL_SHOTS_DIR to a
// folder to have them written, and NIMBREL_SHOTS_PICTURES to a data folder holding end
// pictures (1.png ...), for instance one that `nimbrel --autoplay N --data-dir` filled.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/platform/resources.h"
#include "engine/render/render_system.h"
#include "engine/render/textures.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/level_selection/better_scrollview.h"
#include "game/level_selection/level_scroller.h"
#include "tests/support/level_selection_fixture.h"

using namespace engine;
using namespace nimbrel;
using nimbrel::testing::LevelSelectionTest;

namespace {

class SelectionPictures : public LevelSelectionTest {
 protected:
  void SetUp() override {
    const char* out = std::getenv("NIMBREL_SHOTS_DIR");
    if (!out) GTEST_SKIP() << "NIMBREL_SHOTS_DIR is not set";
    shots = out;
    std::filesystem::create_directories(shots);
    // The game's own levels and thumbnails.
    Resources::SetRoot(std::filesystem::path(NIMBREL_SOURCE_DIR) / "Assets/_NimbrelGame/Resources");
    Textures::ClearCache();
    RenderSystem::Find()->drawScreen = true;
  }
  void Solve(int upTo) {
    SolveUpTo(upTo);
    const char* pictures = std::getenv("NIMBREL_SHOTS_PICTURES");
    for (int n = 1; pictures && n <= upTo; ++n) {
      auto file = std::filesystem::path(pictures) / (std::to_string(n) + ".png");
      if (std::filesystem::exists(file))
        std::filesystem::copy_file(file, dataDir.path() / file.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
  }
  void Save(const char* name) {
    Frame();
    EXPECT_TRUE(RenderSystem::Find()->SaveScreenshot(shots / name));
  }
  std::filesystem::path shots;
};

TEST_F(SelectionPictures, FreshInstallation) {
  OpenScreen();
  Save("pack_view_fresh.png");
}

TEST_F(SelectionPictures, AfterTheFirstPack) {
  Solve(6);
  OpenScreen();
  Save("pack_view_after_1-6.png");
}

TEST_F(SelectionPictures, LevelsOfPackOne) {
  Solve(4);
  OpenScreen();
  Tap(packCard(0));
  Save("level_view_pack1.png");
}

TEST_F(SelectionPictures, SnapInMidMotion) {
  Solve(6);
  OpenScreen();
  const Vector2 from = Centre(*packSnapper().scrollView->viewport->gameObject());
  Run(Drag(from, 0.45f * packSnapper().ItemStep(), 10));  // back towards pack 1, let go
  Frames(6);
  Save("pack_view_snap_mid.png");
}

}  // namespace
