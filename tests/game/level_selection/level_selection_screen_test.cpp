// The level selection screen driven by taps: pack cards open the level view on their pack,
// level buttons start their level, locked ones do nothing, and the back button and the
// back key step back one view at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/ads/ad_handler.h"
#include "game/screens/ui_dialog.h"
#include "game/screens/ui_manager.h"
#include "game/screens/ui_store.h"
#include "game/sdk/sdk_trace.h"
#include "game/support/trace.h"
#include "game/gameplay/game_manager.h"
#include "game/level_selection/better_scrollview.h"
#include "game/level_selection/level_scroller.h"
#include "game/level_selection/level_selection_ui_manager.h"
#include "tests/support/level_selection_fixture.h"

using namespace engine;
using namespace nimbrel;
using nimbrel::testing::LevelSelectionTest;

namespace {

class SelectionScreenTest : public LevelSelectionTest {
 protected:
  // Thirty levels make five packs of six. Solving up to a level opens the next one, so Open(8)
  // leaves 9 as the level to play.
  void Open(int solvedUpTo) {
    WriteLevels(30);
    SolveUpTo(solvedUpTo);
    OpenScreen();
    ASSERT_TRUE(screen().packViewShown());
    ASSERT_FALSE(screen().levelViewShown());
  }
  // Taps the card of `level`'s pack, which the pack view shows.
  void OpenPackOf(int level) {
    // Cards count from zero and levels from one: with six levels a pack, level 6 gives card 0,
    // while 7 and 9 both give card 1.
    const int card = (level - 1) / LevelScroller::LEVELS_PER_PACK;
    // The content moves left to bring later cards into view, so card 1 needs minus one item step.
    packSnapper().scrollView->SetContentPosition({-packSnapper().ItemStep() * static_cast<float>(card), 0});
    // No drag made this move, so the items are brought up to date by hand before the card is
    // tapped.
    packSnapper().DisableInvisibleItems(-1);
    Tap(packCard(card));
    ASSERT_TRUE(screen().levelViewShown());
  }
  // Frames from now until the loading overlay goes; it must be up already.
  int OverlayFrames() {
    EXPECT_TRUE(LoadingShown());
    int frames = 0;
    // The limit ends the wait if the overlay stays up; the 600 returned then fails the callers'
    // comparisons with 5 and 29.
    for (; LoadingShown() && frames < 600; ++frames) Frame();
    return frames;
  }
};

TEST_F(SelectionScreenTest, TheScreenOpensOnThePackViewAndShowsTheBanner) {
  std::vector<std::string> trace;
  // Connected before the screen opens, because the banner is asked for while it opens. The vector
  // is declared first, so it outlives the callback that writes to it.
  Subscription traced = Tolva::Utils::SdkTrace::Line.Connect([&](const std::string& l) { trace.push_back(l); });
  Open(0);
  EXPECT_FALSE(screen().levelViewShown());
  EXPECT_EQ(ActiveScene(), "LevelScene");
  EXPECT_NE(std::find(trace.begin(), trace.end(), "ad BannerAd ShowAd()"), trace.end());
}

TEST_F(SelectionScreenTest, TheBottomButtonsOpenTheirDialogsAndActionsAskForAnInterstitial) {
  using D = UIManager::DIALOG;
  struct Case {
    const char* name;
    void (LevelSelectionUIManager::*action)();
    bool showAd;
    const char* button = nullptr;  // the control that does it
    std::optional<D> dialog = {};
  };
  const std::vector<Case> cases{
      {"OpenStore", &LevelSelectionUIManager::OpenStore, true, "StoreButton", D::STORE},
      {"OpenSetting", &LevelSelectionUIManager::OpenSetting, true, "SettingsButton", D::SETTING},
      {"OpenExchange", &LevelSelectionUIManager::OpenExchange, true, "ExchangeButton", D::EXCHANGE},
      {"BackToChapterMenu", &LevelSelectionUIManager::BackToChapterMenu, true},
      {"BackToMainMenu", &LevelSelectionUIManager::BackToMainMenu, true},
      {"HandleSwitchButton", &LevelSelectionUIManager::HandleSwitchButton, false},
      {"HandleLevelPackButton", &LevelSelectionUIManager::HandleLevelPackButton, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(0);
    ASSERT_NE(AdHandler::Instance.Get(), nullptr);
    // Drops calls still pending from opening the screen or from the case before, so the ShowAd
    // check below speaks for this action alone.
    AdHandler::Instance->CancelInvoke();
    // Whatever tab the store was left on, it opens on its characters.
    auto* store = dynamic_cast<UIStore*>(UIManager::Instance->GetDialog(D::STORE));
    ASSERT_NE(store, nullptr);
    // The store is put on its colours first; otherwise the panel checks below could pass even if
    // opening it changed no tab.
    store->SelectColor();
    if (c.button) Tap(c.button);
    else (screen().*c.action)();
    EXPECT_EQ(AdHandler::Instance->IsInvoking("ShowAd"), c.showAd);
    if (c.dialog) {
      UIDialog* shown = UIManager::Instance->currentDialog.Get();
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown, UIManager::Instance->GetDialog(*c.dialog));
      EXPECT_TRUE(shown->gameObject()->activeInHierarchy());
      if (*c.dialog == D::STORE) {
        EXPECT_TRUE(store->CharacterPanel->activeSelf());
        EXPECT_FALSE(store->ColorPanel->activeSelf());
      }
      UIManager::Instance->HideDialog(*c.dialog);
    }
    if (!c.showAd) continue;
    // The call is still pending after 0.45 s and gone by 0.55 s, which places the delay at about
    // half a second.
    RunSeconds(0.45);
    EXPECT_TRUE(AdHandler::Instance->IsInvoking("ShowAd"));
    RunSeconds(0.1);
    EXPECT_FALSE(AdHandler::Instance->IsInvoking("ShowAd"));
  }
}

TEST_F(SelectionScreenTest, ALevelButtonStartsItsLevelAndRemembersItsPack) {
  struct Case {
    int solvedUpTo, level, levelSnapped;
  };
  // Each case solves up to the level before the one tapped, so that level is open. The snapped
  // level is the first of its pack: 6 is the last of pack 1 and gives 1, while 7 and 9 both lie in
  // pack 2 and give 7.
  for (const Case& c : std::vector<Case>{{5, 6, 1}, {6, 7, 7}, {8, 9, 7}}) {
    SCOPED_TRACE(c.level);
    Open(c.solvedUpTo);
    OpenPackOf(c.level);
    Tap(levelButton(c.level));
    EXPECT_EQ(GameManager::levelLoaded, c.level);
    EXPECT_EQ(LevelScroller::levelSnapped, c.levelSnapped);
    EXPECT_TRUE(AdHandler::Instance->IsInvoking("ShowAd"));
    // Under the loading overlay, up from the tap for the load and a tenth of a second
    // (6 frames, the first of them the tap's last).
    EXPECT_EQ(OverlayFrames(), 5);
    EXPECT_EQ(ActiveScene(), "GameScene");
    // This is static and outlives the screen, so it is put back before the next case opens one.
    LevelScroller::levelSnapped = 1;
  }
}

TEST_F(SelectionScreenTest, TheCardOfPackThreeOpensTheLevelViewOnItsPage) {
  Open(12);
  // Twelve solved levels fill two packs, so level 13 is open and the current pack, counted from
  // one, is 3; its card, counted from zero, is 2.
  EXPECT_EQ(scroller().currentPack, 3);
  Tap(packCard(2));
  EXPECT_TRUE(screen().levelViewShown());
  EXPECT_FALSE(screen().packViewShown());
  EXPECT_EQ(LevelScroller::levelSnapped, 13);
  EXPECT_FLOAT_EQ(ContentX(levelSnapper()), -2 * levelSnapper().ItemStep());
}

TEST_F(SelectionScreenTest, LockedLevelsAndPacksIgnoreTaps) {
  // With 8 solved, 9 is the open level, in pack 2 (7 to 12); pack 3 starts at 13.
  Open(8);
  // Pack 3 is locked: its card does nothing.
  packSnapper().scrollView->SetContentPosition({-2 * packSnapper().ItemStep(), 0});
  packSnapper().DisableInvisibleItems(-1);
  Tap(packCard(2));
  EXPECT_TRUE(screen().packViewShown());
  // A pack that opened would have set this to 13, as in the test above.
  EXPECT_EQ(LevelScroller::levelSnapped, 1);
  OpenPackOf(9);
  Tap(levelButton(10));  // 9 is the open one
  EXPECT_EQ(GameManager::levelLoaded, 0);
  Frame();
  EXPECT_EQ(ActiveScene(), "LevelScene");
}

TEST_F(SelectionScreenTest, BackGoesFromTheLevelsToThePacksThenToTheMainMenu) {
  struct Case {
    const char* name;
    bool key;
  };
  for (const Case& c : std::vector<Case>{{"button", false}, {"back key", true}}) {
    SCOPED_TRACE(c.name);
    Open(0);
    OpenPackOf(1);
    auto back = [&] {
      if (c.key) PressBack();
      else Tap(*Find("BackButton"));
    };
    // The first step changes the view inside the scene, so no overlay comes up and no scene is
    // loaded; the second leaves the scene.
    back();
    EXPECT_TRUE(screen().packViewShown());
    EXPECT_FALSE(screen().levelViewShown());
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(ActiveScene(), "LevelScene");
    back();
    EXPECT_EQ(OverlayFrames(), 29);  // half a second: 30 frames, the first within the tap
    EXPECT_EQ(ActiveScene(), "MainScene");
  }
}

TEST_F(SelectionScreenTest, TheBackKeyClosesTheScreensDialogsAndLeavesOnlyOnce) {
  struct Case {
    const char* button;
    UIManager::DIALOG dialog;
  };
  const Case cases[] = {{"StoreButton", UIManager::DIALOG::STORE},
                        {"SettingsButton", UIManager::DIALOG::SETTING},
                        {"ExchangeButton", UIManager::DIALOG::EXCHANGE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Open(0);
    Tap(c.button);
    ASSERT_TRUE(UIManager::Instance->GetDialog(c.dialog)->isOpen());
    PressBack();
    EXPECT_FALSE(UIManager::Instance->GetDialog(c.dialog)->isOpen());
    EXPECT_TRUE(screen().packViewShown());
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(ActiveScene(), "LevelScene");
  }

  // A second press while the screen leaves loads nothing more.
  std::vector<std::string> loads;
  // Connected after the loop, so the scene loads made by opening the screen there aren't counted.
  Subscription traced = Trace::Line.Connect([&](const std::string& l) {
    if (l.starts_with("scene load:")) loads.push_back(l);
  });
  PressBack();
  ASSERT_TRUE(LoadingShown());
  PressBack();
  // Waiting for the overlay to go as well as for the scene to change gives a second load time to
  // show in the trace.
  ASSERT_TRUE(RunUntil([] { return ActiveScene() == "MainScene" && !LoadingShown(); }, 2));
  EXPECT_EQ(loads.size(), 1u);
}

}  // namespace
