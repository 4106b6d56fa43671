// The level selection's controls click as they should: the bottom buttons, the back button,
// pack cards and open level buttons once, a locked level button not at all.

#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/scroll_rect.h"
#include "game/level_selection/better_scrollview.h"
#include "game/level_selection/level_scroller.h"
#include "game/level_selection/level_selection_ui_manager.h"
#include "game/screens/ui_dialog.h"
#include "game/screens/ui_manager.h"
#include "game/support/sound_manager.h"
#include "tests/support/level_selection_fixture.h"

using namespace engine;
using namespace nimbrel;
using Corbel::SoundManager;
using nimbrel::testing::LevelSelectionTest;

namespace {

class SelectionSoundsTest : public LevelSelectionTest {
 protected:
  // Shows the level view on the second pack, levels 7 … 12, with 9 the open one.
  void OpenSecondPack() {
    packSnapper().scrollView->SetContentPosition({-packSnapper().ItemStep(), 0});
    packSnapper().DisableInvisibleItems(-1);
    Tap(packCard(1));
    ASSERT_TRUE(screen().levelViewShown());
  }
  // Counts the button clips begun less than a tenth of a second ago. Older ones still sounding are
  // left out, so a test waits longer than that before the tap it means to count.
  static int ClicksJustPlayed() {
    SoundManager& sm = *SoundManager::Instance.Get();
    int n = 0;
    for (const AudioSource::OneShot& shot : sm.GetComponent<AudioSource>()->PlayingOneShots())
      n += shot.clip == sm.button.clip && shot.elapsed < 0.1f;
    return n;
  }
};

TEST_F(SelectionSoundsTest, TheScreensControlsClickOnceAndALockedLevelStaysSilent) {
  struct Case {
    const char* what;
    std::function<void()> tap;
    int clicks;
  };
  // Opening the pack is itself a tap that clicks, so the two level cases wait 0.3 s before tapping
  // the button; without the wait the locked level could be charged with the card's click.
  const Case cases[] = {
      {"store", [this] { Tap("StoreButton"); }, 1},
      {"settings", [this] { Tap("SettingsButton"); }, 1},
      {"exchange", [this] { Tap("ExchangeButton"); }, 1},
      {"a pack card", [this] { OpenSecondPack(); }, 1},
      {"a locked level", [this] { OpenSecondPack(), RunSeconds(0.3), Tap(levelButton(10)); }, 0},
      {"an open level", [this] { OpenSecondPack(), RunSeconds(0.3), Tap(levelButton(9)); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Three packs with 8 levels solved: 9 is the open level and 10 the first locked one.
    WriteLevels(18);
    SolveUpTo(8);
    OpenScreen();
    RunSeconds(0.3);
    c.tap();
    EXPECT_EQ(ClicksJustPlayed(), c.clicks);
    // A dialog left up would lie over the screen in the next case.
    if (UIDialog* open = UIManager::Instance->currentDialog.Get()) open->Hide();
  }
}

TEST_F(SelectionSoundsTest, TheBackButtonClicksOnEachStepBack) {
  WriteLevels(12);
  OpenScreen();
  Tap(packCard(0));
  ASSERT_TRUE(screen().levelViewShown());
  // Lets the card's click age past the tenth of a second, so the one counted below belongs to the
  // back button.
  RunSeconds(0.3);
  Tap("BackButton");
  EXPECT_TRUE(screen().packViewShown());
  EXPECT_EQ(ClicksJustPlayed(), 1);
}

}  // namespace
