// The level selection screen driven by taps: pack cards open the level view on their pack,
// level buttons start their level, locked ones do nothing, and the back button and the
// back key step back one view at a time.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/ads/ad_handler.h"
#include "game/sdk/sdk_trace.h"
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
  void Open(int solvedUpTo) {
    WriteLevels(30);
    SolveUpTo(solvedUpTo);
    OpenScreen();
    ASSERT_TRUE(screen().packViewShown());
    ASSERT_FALSE(screen().levelViewShown());
  }
  // Taps the card of `level`'s pack, which the pack view shows.
  void OpenPackOf(int level) {
    const int card = (level - 1) / LevelScroller::LEVELS_PER_PACK;
    packSnapper().scrollView->SetContentPosition({-packSnapper().ItemStep() * static_cast<float>(card), 0});
    packSnapper().DisableInvisibleItems(-1);
    Tap(packCard(card));
    ASSERT_TRUE(screen().levelViewShown());
  }
  static std::string ActiveScene() { return SceneManager::GetActiveScene().name; }
};

TEST_F(SelectionScreenTest, TheScreenOpensOnThePackViewAndShowsTheBanner) {
  std::vector<std::string> trace;
  Subscription traced = Tolva::Utils::SdkTrace::Line.Connect([&](const std::string& l) { trace.push_back(l); });
  Open(0);
  EXPECT_FALSE(screen().levelViewShown());
  EXPECT_EQ(ActiveScene(), "LevelScene");
  EXPECT_NE(std::find(trace.begin(), trace.end(), "ad BannerAd ShowAd()"), trace.end());
}

TEST_F(SelectionScreenTest, ScreenActionsAskForAnInterstitialHalfASecondLater) {
  struct Case {
    const char* name;
    void (LevelSelectionUIManager::*action)();
    bool showAd;
  };
  const std::vector<Case> cases{
      {"OpenStore", &LevelSelectionUIManager::OpenStore, true},
      {"OpenSetting", &LevelSelectionUIManager::OpenSetting, true},
      {"OpenExchange", &LevelSelectionUIManager::OpenExchange, true},
      {"BackToChapterMenu", &LevelSelectionUIManager::BackToChapterMenu, true},
      {"BackToMainMenu", &LevelSelectionUIManager::BackToMainMenu, true},
      {"HandleSwitchButton", &LevelSelectionUIManager::HandleSwitchButton, false},
      {"HandleLevelPackButton", &LevelSelectionUIManager::HandleLevelPackButton, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(0);
    ASSERT_NE(AdHandler::Instance.Get(), nullptr);
    AdHandler::Instance->CancelInvoke();
    (screen().*c.action)();
    EXPECT_EQ(AdHandler::Instance->IsInvoking("ShowAd"), c.showAd);
    if (!c.showAd) continue;
    Frames(29);
    EXPECT_TRUE(AdHandler::Instance->IsInvoking("ShowAd"));
    Frames(2);
    EXPECT_FALSE(AdHandler::Instance->IsInvoking("ShowAd"));
  }
}

TEST_F(SelectionScreenTest, ALevelButtonStartsItsLevelAndRemembersItsPack) {
  struct Case {
    int solvedUpTo, level, levelSnapped;
  };
  for (const Case& c : std::vector<Case>{{5, 6, 1}, {6, 7, 7}, {8, 9, 7}}) {
    SCOPED_TRACE(c.level);
    Open(c.solvedUpTo);
    OpenPackOf(c.level);
    Tap(levelButton(c.level));
    EXPECT_EQ(GameManager::levelLoaded, c.level);
    EXPECT_EQ(LevelScroller::levelSnapped, c.levelSnapped);
    EXPECT_TRUE(AdHandler::Instance->IsInvoking("ShowAd"));
    Frame();
    EXPECT_EQ(ActiveScene(), "GameScene");
    LevelScroller::levelSnapped = 1;
  }
}

TEST_F(SelectionScreenTest, TheCardOfPackThreeOpensTheLevelViewOnItsPage) {
  Open(12);
  EXPECT_EQ(scroller().currentPack, 3);
  Tap(packCard(2));
  EXPECT_TRUE(screen().levelViewShown());
  EXPECT_FALSE(screen().packViewShown());
  EXPECT_EQ(LevelScroller::levelSnapped, 13);
  EXPECT_FLOAT_EQ(ContentX(levelSnapper()), -2 * levelSnapper().ItemStep());
}

TEST_F(SelectionScreenTest, LockedLevelsAndPacksIgnoreTaps) {
  Open(8);
  // Pack 3 is locked: its card does nothing.
  packSnapper().scrollView->SetContentPosition({-2 * packSnapper().ItemStep(), 0});
  packSnapper().DisableInvisibleItems(-1);
  Tap(packCard(2));
  EXPECT_TRUE(screen().packViewShown());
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
      if (c.key) Run({{{false, {0, 0}, true}}, {{false, {0, 0}}}});
      else Tap(*Find("BackButton"));
    };
    back();
    EXPECT_TRUE(screen().packViewShown());
    EXPECT_FALSE(screen().levelViewShown());
    EXPECT_EQ(ActiveScene(), "LevelScene");
    back();
    Frame();
    EXPECT_EQ(ActiveScene(), "MainScene");
  }
}

}  // namespace
