// The screen and dialog manager on the real first scene, headless: the offline-reward check
// and its dialog, scene loads under the overlay, and ShowDialog's one open dialog.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/ui/text.h"
#include "game/ads/test_ads.h"
#include "game/economy/coins_manager.h"
#include "game/economy/offline_reward.h"
#include "game/scenes/scenes.h"
#include "game/screens/ui_dialog.h"
#include "game/screens/ui_manager.h"
#include "game/sdk/sdk_proxy_controller.h"
#include "tests/support/screens_fixture.h"

using namespace engine;
using namespace nimbrel;
using nimbrel::testing::ScreensTest;
using nimbrel::testing::TempDir;
using DIALOG = UIManager::DIALOG;

namespace {

constexpr const char* kLastTime = SdkProxyController::LAST_TIME_KEY;
// FileTimeNow counts in these units, so AwayFor turns 3 minutes into 180 × 10,000,000 =
// 1,800,000,000 of them.
constexpr int64_t kFileTimePerSecond = 10'000'000;

// Also false while there is no manager or no such dialog, so it can be polled from the moment a
// scene load is requested. A false result alone does not prove that the manager exists.
bool Open(DIALOG d) {
  UIDialog* dialog = UIManager::Instance ? UIManager::Instance->GetDialog(d) : nullptr;
  return dialog && dialog->isOpen();
}

class UIManagerTest : public ScreensTest {
 protected:
  // The wall clock stands still, so the time away is exactly what the test stored.
  void FreezeClock() {
    // The lambda reads clockStart again at each call, so a test moves the time by adding to
    // clockStart, without installing another clock.
    WallClock::Set([this] { return clockStart; });
  }
  void AwayFor(std::chrono::seconds away) {
    // Stored as decimal text, the form the check reads back. Call FreezeClock first, or the time
    // the test itself takes is added to the absence. A negative `away` stores a moment in the
    // future.
    Prefs::SetString(kLastTime, std::to_string(FileTimeNow() - away.count() * kFileTimePerSecond));
  }
  static OfflineReward* Reward() {
    return dynamic_cast<OfflineReward*>(UIManager::Instance->GetDialog(DIALOG::OFFLINE_REWARD));
  }
};

TEST_F(UIManagerTest, TheCheckTwoSecondsAfterStartOffersOneCoinPerThreeMinutesUpTo88) {
  using std::chrono::hours;
  using std::chrono::minutes;
  using std::chrono::seconds;
  struct Case {
    const char* name;
    bool stored;
    seconds away;
    int offered;  // 0: no dialog
  };
  // One coin for each whole 3 minutes, remainder dropped: 10 min gives 3, 59 min gives 19. 264 min
  // is the first time that reaches 88; 10 h would give 200 and is held at 88. The negative time
  // stands for a clock set back and gives nothing.
  const Case cases[] = {
      {"first start", false, seconds(0), 0},
      {"2 min 59 s", true, minutes(2) + seconds(59), 0},
      {"3 min", true, minutes(3), 1},
      {"10 min", true, minutes(10), 3},
      {"59 min", true, minutes(59), 19},
      {"264 min", true, minutes(264), 88},
      {"265 min", true, minutes(265), 88},
      {"10 h", true, hours(10), 88},
      {"2 days", true, hours(48), 88},
      {"a clock set back", true, -minutes(30), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a data folder and an engine of its own, so a stored time or an open dialog
    // cannot carry over from the case before.
    TempDir folder;
    Application::SetDataFolder(folder.path());
    NewEngine();
    FreezeClock();
    // Must come before the scene load, so that the start-up check finds the time already stored.
    if (c.stored) AwayFor(c.away);
    SceneManager::LoadScene(kFirstScene);
    // 1.9 s here and 0.2 s below stand on either side of the 2 s mark. At 1.9 s the stored key
    // must still be untouched, at 2.1 s the check must have used it up.
    RunSeconds(1.9);
    EXPECT_FALSE(Open(DIALOG::OFFLINE_REWARD)) << "not before 2 s";
    EXPECT_EQ(Prefs::HasKey(kLastTime), c.stored);
    RunSeconds(0.2);
    EXPECT_EQ(Open(DIALOG::OFFLINE_REWARD), c.offered > 0);
    EXPECT_FALSE(Prefs::HasKey(kLastTime)) << "the stored time goes in every case";
    if (c.offered > 0) {
      EXPECT_EQ(UIManager::Instance->offlineRewardNumber, c.offered);
      EXPECT_EQ(Reward()->offlineReward, c.offered);
      EXPECT_EQ(Reward()->coinsText->text, "+" + std::to_string(c.offered));
    }
  }
}

TEST_F(UIManagerTest, CollectPaysAtTheEndOfTheFrameAndClosesTheDialog) {
  FreezeClock();
  AwayFor(std::chrono::minutes(30));
  SceneManager::LoadScene(kFirstScene);
  ASSERT_TRUE(RunUntil([] { return Open(DIALOG::OFFLINE_REWARD); }, 3));
  // Read once the dialog is open, so that the difference is the reward alone: 30 min / 3 min = 10
  // coins.
  const int before = CoinsManager::Instance->Coins;
  RunSeconds(0.5);  // the show clip
  Tap("Get");
  EXPECT_EQ(CoinsManager::Instance->Coins, before + 10);
  EXPECT_FALSE(Open(DIALOG::OFFLINE_REWARD));
}

TEST_F(UIManagerTest, TheVideoDoublesTheRewardAndIsOfferedOnlyWhenOneIsReady) {
  struct Case {
    Tolva::Desktop::TestAdsMode ads;
    bool offered;
  };
  const Case cases[] = {{Tolva::Desktop::TestAdsMode::Quiet, true}, {Tolva::Desktop::TestAdsMode::None, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Tolva::Desktop::TestAdsModeName(c.ads));
    TempDir folder;
    Application::SetDataFolder(folder.path());
    // Set before the engine and the scene are built, so the mode is already in force when the
    // dialog decides whether to show its video button.
    Tolva::Desktop::TestAds::SetMode(c.ads);
    NewEngine();
    FreezeClock();
    AwayFor(std::chrono::hours(48));
    SceneManager::LoadScene(kFirstScene);
    ASSERT_TRUE(RunUntil([] { return Open(DIALOG::OFFLINE_REWARD); }, 3));
    RunSeconds(0.3);
    EXPECT_EQ(Reward()->btnWatchVideo->gameObject()->activeInHierarchy(), c.offered);
    // Without a video there is no button to tap, so this case ends with the visibility check.
    if (!c.offered) continue;
    const int before = CoinsManager::Instance->Coins;
    Tap("WatchVideo");
    WatchVideo();
    // 48 hours are held at 88 coins, and the video makes that 2 × 88 = 176.
    EXPECT_EQ(CoinsManager::Instance->Coins, before + 176);
    EXPECT_FALSE(Open(DIALOG::OFFLINE_REWARD));
  }
}

TEST_F(UIManagerTest, ComingBackChecksHalfASecondLaterAndOneAbsenceIsRewardedOnce) {
  FreezeClock();
  SceneManager::LoadScene(kFirstScene);
  RunSeconds(2.5);  // the start-up check found nothing
  ASSERT_FALSE(Open(DIALOG::OFFLINE_REWARD));
  Application::NotifyPause(true);  // the SDK controller stores the moment
  ASSERT_TRUE(Prefs::HasKey(kLastTime));
  // Only the wall clock jumps; no frame runs between leaving and coming back. 9 min / 3 min gives
  // the 3 coins expected below.
  clockStart += std::chrono::minutes(9);
  Application::NotifyPause(false);
  // 0.45 s and then 0.55 s in total stand on either side of the half second between the return and
  // the check.
  RunSeconds(0.45);
  EXPECT_FALSE(Open(DIALOG::OFFLINE_REWARD));
  RunSeconds(0.1);
  ASSERT_TRUE(Open(DIALOG::OFFLINE_REWARD));
  EXPECT_EQ(Reward()->offlineReward, 3);
  UIManager::Instance->HideDialog(DIALOG::OFFLINE_REWARD);
  // Back again without having left: nothing stored, nothing offered.
  Application::NotifyPause(false);
  // Longer than the half second, so a check scheduled by this second return would have run by now.
  RunSeconds(0.6);
  EXPECT_FALSE(Open(DIALOG::OFFLINE_REWARD));
}

TEST_F(UIManagerTest, ComingBackBeforeTheManagersFirstFrameSchedulesNoCheck) {
  FreezeClock();
  // The start-up check is switched off, so a dialog or a used-up key could come only from the
  // pause notification below, which is sent before any frame has run.
  BuildPersistentComponents({.checkOfflineReward = false});
  AwayFor(std::chrono::hours(1));
  Application::NotifyPause(false);
  RunSeconds(3);
  EXPECT_FALSE(Open(DIALOG::OFFLINE_REWARD));
  EXPECT_TRUE(Prefs::HasKey(kLastTime)) << "no check ran";
  // The manager did start during these three seconds, so the missing check comes from the early
  // notification and not from a manager that never ran.
  EXPECT_TRUE(UIManager::Instance->IsStart);
}

// Scenes of the test's own: one built in a frame, one in four.
class LoadTest : public ScreensTest {
 protected:
  LoadTest() {
    SceneManager::RegisterScene("Quick", [](Scene&) { GameObject::Create("quick"); });
    SceneManager::RegisterScene("Slow", [](Scene& s) {
      GameObject::Create("slow");
      // The scene function counts as the first step, so three empty ones after it make four frames
      // of building.
      for (int i = 0; i < 3; ++i) s.AddBuildStep([](Scene&) {});
    });
    BuildPersistentComponents({.checkOfflineReward = false});
    SceneManager::LoadScene("Quick");
    Frame();
  }
  // Frames from the request until the overlay goes, and the active scene then.
  int OverlayFrames(const char* scene, float delay) {
    UIManager::Instance->LoadScene(scene, delay);
    EXPECT_TRUE(LoadingShown()) << "at once";
    int frames = 0;
    // The limit of 600 frames, ten seconds, turns an overlay that never goes into a wrong count
    // instead of an endless loop.
    while (LoadingShown() && frames < 600) {
      Frame();
      ++frames;
    }
    return frames;
  }
};

TEST_F(LoadTest, TheOverlayStaysForTheLoadAndThenTheDelay) {
  struct Case {
    const char* scene;
    float delay;
    int frames;  // at 60 frames a second
  };
  // The count is the build frames less one plus the delay's frames, since the frame that ends the
  // build also starts the delay: Slow with 0.5 s is 4 - 1 + 30 = 33. The order matters too:
  // starting from Quick, each case loads the scene that is not active, so the unloading checks
  // below run each time.
  const Case cases[] = {
      // Built in the next frame; then the delay's frames of frame time are counted from there.
      {"Slow", 0.5f, 33},   // four frames to build, 30 to pass the delay
      {"Quick", 0.5f, 30},  // one frame to build: the overlay still waits the delay
      {"Slow", 0.1f, 9},    // the load itself takes longer than this delay
      {"Quick", 1.0f, 61},  // sixty float frame times add up to just under a second
  };
  for (const Case& c : cases) {
    const std::string from = ActiveScene();
    EXPECT_EQ(OverlayFrames(c.scene, c.delay), c.frames) << c.scene << " " << c.delay;
    EXPECT_EQ(ActiveScene(), c.scene);
    if (from != c.scene) {
      EXPECT_TRUE(SceneManager::GetSceneByName(from)) << "the old scene goes a frame later";
      Frame();
      EXPECT_FALSE(SceneManager::GetSceneByName(from));
    }
  }
}

TEST_F(LoadTest, ReloadingTheActiveSceneReplacesItInSingleMode) {
  // A Ref turns false when its object is destroyed, which tells the old copy from the new one of
  // the same name.
  Ref<GameObject> old = Find("quick");
  UIManager::Instance->LoadScene("Quick", 0.1f);
  Frame();
  EXPECT_FALSE(old) << "the single load unloaded the old copy itself";
  EXPECT_TRUE(Find("quick"));
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  RunSeconds(0.2);
  EXPECT_FALSE(LoadingShown());
  EXPECT_EQ(ActiveScene(), "Quick");
}

TEST_F(LoadTest, ShowDialogClosesTheOpenOneAndRemembersOnlyWhatItOpened) {
  UIManager& ui = *UIManager::Instance;
  ui.ShowDialog(DIALOG::SETTING);
  EXPECT_TRUE(Open(DIALOG::SETTING));
  ui.ShowDialog(DIALOG::STORE);
  EXPECT_FALSE(Open(DIALOG::SETTING)) << "hidden first";
  EXPECT_TRUE(Open(DIALOG::STORE));
  EXPECT_EQ(ui.currentDialog.Get(), ui.GetDialog(DIALOG::STORE));

  ui.HideDialog(DIALOG::STORE);
  EXPECT_FALSE(Open(DIALOG::STORE));
  EXPECT_EQ(ui.currentDialog.Get(), ui.GetDialog(DIALOG::STORE)) << "HideDialog leaves it";

  ui.ShowDialog(DIALOG::EXCHANGE);
  // 6 names no dialog: the open one is still hidden first, and currentDialog then becomes null
  // instead of keeping the old value.
  ui.ShowDialog(static_cast<DIALOG>(6));
  EXPECT_FALSE(Open(DIALOG::EXCHANGE));
  EXPECT_EQ(ui.currentDialog.Get(), nullptr) << "a value with no dialog";
  EXPECT_EQ(ui.GetDialog(static_cast<DIALOG>(-1)), nullptr);

  // Show on an open dialog does not start its clip again.
  ui.ShowDialog(DIALOG::HEARTS_SHORTAGE);
  // Six frames bring the show clip partway, so a restart by the second Show would be seen as a
  // time back at the beginning.
  Frames(6);
  auto* player = ui.GetDialog(DIALOG::HEARTS_SHORTAGE)->gameObject()->GetComponent<Animation>();
  const float into = player->time();
  EXPECT_GT(into, 0);
  ui.GetDialog(DIALOG::HEARTS_SHORTAGE)->Show();
  EXPECT_FLOAT_EQ(player->time(), into);
  // The close button hides it.
  RunSeconds(0.3);
  Tap("Close");
  EXPECT_FALSE(Open(DIALOG::HEARTS_SHORTAGE));
}

TEST_F(LoadTest, ALaterManagerRemovesOnlyItselfAndItsCanvasStays) {
  Ref<UIManager> first = UIManager::Instance;
  GameObject* other = GameObject::Create("Other");
  auto* second = other->AddComponent<UIManager>();
  // After the frame the raw pointer may no longer be used; the Ref can still be asked whether the
  // component is there.
  Ref<UIManager> secondRef = second;
  Frame();
  EXPECT_FALSE(secondRef);
  EXPECT_TRUE(Find("Other"));
  EXPECT_EQ(UIManager::Instance, first);
}

}  // namespace
