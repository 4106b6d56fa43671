// The main menu played with scripted taps on the real scenes, headless: every button, the
// music rule, the back key, the shortage panel and the balance panel.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/ui/text.h"
#include "engine/core/log.h"
#include "game/ads/ads_controller.h"
#include "game/ads/interstitial_ad.h"
#include "game/ads/test_ads.h"
#include "game/economy/coin_manager.h"
#include "game/economy/coins_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/scenes/scenes.h"
#include "game/screens/main_menu_handler.h"
#include "game/screens/ui_dialog.h"
#include "game/screens/ui_manager.h"
#include "game/sdk/desktop_sdk.h"
#include "game/sdk/sdk_proxy.h"
#include "game/support/sound_manager.h"
#include "tests/support/screens_fixture.h"

using namespace engine;
using namespace nimbrel;
using nimbrel::testing::ScreensTest;
using DIALOG = UIManager::DIALOG;

namespace {

// Taps through the main menu and checks the scene, dialog or balance that results. MainMenuTest
// starts with the menu on show, while the music and reward tests prepare preferences, an SDK file
// or an ads mode first and then start the engine, because the menu has to find these in place. The
// two small helpers read the SDK's exit question and the state of a dialog, and treat a missing
// one as not open. Timed checks look shortly before and shortly after the expected moment.
GameObject* ExitQuestion() {
  auto* sdk = dynamic_cast<Tolva::Desktop::DesktopSdk*>(Tolva::Api::SdkProxy::Instance().client());
  return sdk ? sdk->exitDialog() : nullptr;
}

bool Open(DIALOG d) {
  UIDialog* dialog = UIManager::Instance->GetDialog(d);
  return dialog && dialog->isOpen();
}

class MainMenuTest : public ScreensTest {
 protected:
  void SetUp() override { StartToMainMenu(); }
};

TEST_F(MainMenuTest, PlayLeadsThroughTheLevelSelectionToALevelAndHomeBack) {
  // This static value outlives a test, so it is cleared to make sure that the 1 below comes from
  // the tap.
  GameManager::levelLoaded = 0;
  Tap("Play");
  ASSERT_TRUE(RunUntil([] { return ActiveScene() == kLevelScene && !LoadingShown(); }, 1));
  Tap("LevelPack");  // pack 1, where a fresh installation's pack view opens
  Tap("Level1");
  // Checked before the wait: the number is set by the tap itself, ahead of the scene that uses it.
  EXPECT_EQ(GameManager::levelLoaded, 1);
  ASSERT_TRUE(RunUntil([] { return ActiveScene() == kGameScene && !LoadingShown(); }, 0.5));
  EXPECT_TRUE(FindObjectOfType<GameManager>());
  Frame();
  // The scene left behind has to be unloaded as well, not just be inactive.
  EXPECT_FALSE(SceneManager::GetSceneByName(kLevelScene));

  // The way back: the home button on the gameplay screen's top bar.
  Tap("Home");
  ASSERT_TRUE(RunUntil([] { return ActiveScene() == kMainScene && !LoadingShown(); }, 0.5));
  Frame();
  EXPECT_FALSE(SceneManager::GetSceneByName(kGameScene));
  EXPECT_TRUE(MainMenuHandler::Instance);
}

TEST_F(MainMenuTest, PlayLeadsToTheLevelSelectionWhenThereIsOne) {
  // A builder that makes one plain object stands for the level selection, so this test depends on
  // the menu's side alone.
  SceneManager::RegisterScene(kLevelScene, [](Scene&) { GameObject::Create("levels"); });
  Tap("Play");
  ASSERT_TRUE(LoadingShown());
  PressBack();  // the menu is already leaving: no exit question over the loading screen
  EXPECT_FALSE(ExitQuestion());
  RunSeconds(0.35);
  EXPECT_TRUE(LoadingShown()) << "half a second at least";
  // The 0.35 s above leave the overlay up, and these further 0.2 s reach past the half second, so
  // the change is caught from both sides.
  ASSERT_TRUE(RunUntil([] { return ActiveScene() == kLevelScene && !LoadingShown(); }, 0.2));
  EXPECT_TRUE(Find("levels"));
}

TEST_F(MainMenuTest, EachButtonOpensItsDialogWhichHoldsTheMenuBackUntilClosed) {
  struct Case {
    const char* button;
    DIALOG dialog;
  };
  const Case cases[] = {{"StoreButton", DIALOG::STORE}, {"SettingsButton", DIALOG::SETTING},
                        {"ExchangeButton", DIALOG::EXCHANGE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Tap(c.button);
    EXPECT_TRUE(Open(c.dialog));
    // The manager's record of the current dialog has to agree with the dialog that is open.
    EXPECT_EQ(UIManager::Instance->currentDialog.Get(), UIManager::Instance->GetDialog(c.dialog));
    RunSeconds(0.3);
    TapAt({540, 1920 - 1190});  // where Play is, under the dialog's shade
    // Play raises the loading overlay at once, so its absence shows that the tap did not get
    // through to the button.
    EXPECT_FALSE(LoadingShown()) << "the menu below takes no tap";
    Tap("Close");
    EXPECT_FALSE(Open(c.dialog));
    // The back key over the dialog closes the dialog and asks nothing of the SDK.
    Tap(c.button);
    PressBack();
    EXPECT_FALSE(Open(c.dialog));
    EXPECT_FALSE(ExitQuestion());
  }
}

TEST_F(MainMenuTest, ExitAndTheBackKeyAskTheSdkAndOnlyConfirmingQuits) {
  struct Case {
    bool byKey;
    const char* answer;
    bool quits;
  };
  // The confirming case comes last, because a quit request stays set until it is cleared and would
  // spoil the expectation of a later "No".
  const Case cases[] = {{true, "No", false}, {false, "No", false}, {true, "Yes", true}};
  for (const Case& c : cases) {
    if (c.byKey) PressBack();
    else Tap("ExitButton");
    ASSERT_TRUE(ExitQuestion()) << (c.byKey ? "back key" : "button");
    if (c.byKey) {
      PressBack();  // asking again while it shows changes nothing
      EXPECT_TRUE(ExitQuestion());
    }
    Tap(c.answer);
    Frame();
    EXPECT_FALSE(ExitQuestion());
    // Confirming only records a request, so the test can read it and carry on.
    EXPECT_EQ(Application::quitRequested(), c.quits) << c.answer;
  }
  // The request is static and would otherwise be seen by tests that run later in the same process.
  Application::ClearQuitRequest();
}

TEST_F(MainMenuTest, ThePlusOpensTheShortagePanelAndItsCloseTakesTheClipsLength) {
  GameObject* panel = MainMenuHandler::Instance->coinShortagePanel.Get();
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->activeSelf());
  Tap("CoinPlus");
  EXPECT_TRUE(panel->activeInHierarchy());
  RunSeconds(0.4);
  const float length = MainMenuHandler::Instance->hideMenuPanel.Length();
  // The waits below are worked out from this length and make no sense for an empty clip.
  ASSERT_GT(length, 0);
  Tap("Close");  // the panel's own: no dialog is open
  // The tap's release came two frames before Tap returned.
  RunSeconds(length - 3.0 / 60 - 0.01);
  EXPECT_TRUE(panel->activeSelf()) << "still closing";
  // With a clip of length L the check above falls at about L - 0.027 s after the release (0.033 +
  // L - 0.06). These 0.03 s bring the time to about L + 0.003 s, just after the clip's end.
  RunSeconds(0.03);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(MainMenuTest, OpeningADialogLeavesTheShortagePanelAsItIs) {
  // Called directly, with no taps, so that nothing but the opening of the dialog can affect the
  // panel.
  MainMenuHandler::Instance->ShowCoinShortage();
  UIManager::Instance->ShowDialog(DIALOG::SETTING);
  EXPECT_TRUE(MainMenuHandler::Instance->coinShortagePanel->activeSelf());
}

// Has no start of its own, because each case must set the preference before the first scene loads.
class MusicTest : public ScreensTest {};

TEST_F(MusicTest, TheMenuStartsTheMusicOnlyWhenItIsOnAndNotPlaying) {
  struct Case {
    const char* name;
    int musicPreference;  // -1: nothing stored
    bool playing;
  };
  // Zero is the one stored value here that turns the music off. A missing key and an arbitrary 7
  // both count as on.
  const Case cases[] = {{"fresh install", -1, true}, {"music off", 0, false}, {"any other value", 7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewEngine();
    // Written between the new engine and its first scene; any later and the menu would already
    // have decided about the music.
    if (c.musicPreference >= 0) Prefs::SetInt(Corbel::SoundManager::MUSIC_PREF_KEY, c.musicPreference);
    else Prefs::DeleteKey(Corbel::SoundManager::MUSIC_PREF_KEY);
    SceneManager::LoadScene(kFirstScene);
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == kMainScene && !LoadingShown(); }, 3));
    auto* sounds = Corbel::SoundManager::Instance.Get();
    EXPECT_EQ(sounds->MusicState() == Corbel::SoundManager::PlayingState::Playing, c.playing);
    if (c.playing) {
      // Back to the menu from another scene: the music plays on from where it was.
      auto* source = sounds->gameObject()->GetComponent<AudioSource>();
      Tap("Play");
      ASSERT_TRUE(RunUntil([] { return ActiveScene() == kLevelScene && !LoadingShown(); }, 1));
      Tap("BackButton");
      ASSERT_TRUE(RunUntil([] { return ActiveScene() == kMainScene && !LoadingShown(); }, 1));
      // The way there and back takes longer than 0.3 s, while a clip started again on the return
      // would be back near its beginning.
      EXPECT_GT(source->time(), 0.3f) << "not started again";
    }
  }
}

TEST_F(MainMenuTest, TheCountsMoveToANewBalanceInTicksOfATenthOfASecond) {
  struct Case {
    const char* name;
    int coinChange;
    // In these cases the step is a tenth of the change, rounded down, and the last tick takes the
    // rest: 25 gives twelve steps of 2 and one of 1. A change of 7 is below ten, so it arrives in
    // a single tick.
    std::vector<int> shown;  // after each tick, from a balance of 100
  };
  const Case cases[] = {
      {"20 in ten ticks of 2", 20, {102, 104, 106, 108, 110, 112, 114, 116, 118, 120}},
      {"25 in twelve of 2 and one of 1",
       25,
       {102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124, 125}},
      {"7 in one tick", 7, {107}},
      {"down by 30 in ten of 3", -30, {97, 94, 91, 88, 85, 82, 79, 76, 73, 70}},
      {"no change, no tick", 0, {}},
  };
  auto* panelText = Find("Coins")->GetComponentInChildren<Text>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoinsManager& coins = *CoinsManager::Instance;
    // Works in both directions. After the case that ends on 70 this is MinusCoins(-30), which
    // raises the balance to 100 again; the assertion below confirms it.
    coins.MinusCoins(coins.Coins - 100);
    RunSeconds(5);  // settled
    ASSERT_EQ(panelText->text, "100");
    if (c.coinChange >= 0) coins.AddCoins(c.coinChange);
    else coins.MinusCoins(-c.coinChange);
    std::vector<int> seen;
    std::string last = panelText->text;
    // 200 frames are about 3.3 s, while the longest list takes 13 ticks or about 1.3 s, so surplus
    // ticks would be recorded too.
    for (int f = 0; f < 200; ++f) {
      Frame();
      // Records a value only when the text changes, and updates `last` in the same expression.
      // With no change of balance the list stays empty.
      if (panelText->text != last) seen.push_back(std::stoi(last = panelText->text));
    }
    EXPECT_EQ(seen, c.shown);
  }
}

TEST_F(MainMenuTest, TwoChangesInARowEndOnTheTrueBalance) {
  auto* coinsText = Find("Coins")->GetComponentInChildren<Text>();
  auto* heartText = Find("Hearts")->GetComponentInChildren<Text>();
  CoinsManager::Instance->AddCoins(50);
  // Three frames are 0.05 s, less than one tick, so the second change arrives while the first is
  // still being counted.
  Frames(3);
  CoinsManager::Instance->MinusCoins(35);
  Corbel::CoinManager::Instance->AddCoins(2);
  RunSeconds(3);
  // From a balance of B the display has to end on B + 15, though the two changes overlapped.
  // Comparing with the manager avoids fixing B.
  EXPECT_EQ(coinsText->text, std::to_string(CoinsManager::Instance->Coins));
  EXPECT_EQ(heartText->text, std::to_string(Corbel::CoinManager::Instance->Coins()));
}

// The reward buttons of the balance panel: which form shows, and what a tap does.
class RewardButtonsTest : public ScreensTest {
 protected:
  void Start(const char* adFlag, Tolva::Desktop::TestAdsMode ads) {
    const auto file = dataDir.path() / "sdk.json";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the engine starts. The flag is written as a JSON string, as in
    // {"appInfo":{"ad_flag":"true"}}.
    std::ofstream(file) << R"({"appInfo":{"ad_flag":")" << adFlag << R"("}})";
    // The 1 allows overwriting, since one test may call Start several times. File, variable and
    // ads mode all come before NewEngine so that the new engine starts with them.
    setenv(Tolva::Desktop::DesktopSdk::kFileVariable, file.c_str(), 1);
    Tolva::Desktop::TestAds::SetMode(ads);
    NewEngine();
    StartToMainMenu();
    RunSeconds(0.5);  // the videos load
  }
  // The variable belongs to the process, so it is removed here, where it also happens after a
  // failed assertion.
  ~RewardButtonsTest() override { unsetenv(Tolva::Desktop::DesktopSdk::kFileVariable); }
};

TEST_F(RewardButtonsTest, TheAdFlagChoosesTheFormAndAVideoRewardsWhileTheStoreGrantsNothing) {
  using Tolva::Desktop::TestAdsMode;
  struct Case {
    const char* name;
    const char* adFlag;
    TestAdsMode ads;
    const char* coinButton;  // the form on show
    bool video;              // else the store opens
  };
  // The flag decides which form is shown, and a ready video decides what the tap does. The middle
  // case has the store's form and still plays a video.
  const Case cases[] = {
      {"flag on, a video ready", "true", TestAdsMode::Quiet, "CoinsRewardVideo", true},
      {"flag off, a video ready", "false", TestAdsMode::Quiet, "CoinsRewardStore", true},
      {"flag off, no video", "false", TestAdsMode::None, "CoinsRewardStore", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.adFlag, c.ads);
    const bool videoForm = std::string(c.coinButton) == "CoinsRewardVideo";
    EXPECT_EQ(Active("CoinsRewardVideo") != nullptr, videoForm);
    EXPECT_EQ(Active("CoinsRewardStore") != nullptr, !videoForm);
    // The heart button follows the same flag as the coin button.
    EXPECT_EQ(Active("HeartsRewardVideo") != nullptr, videoForm);
    const int coins = CoinsManager::Instance->Coins;
    const int hearts = Corbel::CoinManager::Instance->Coins();
    Tap(c.coinButton);
    if (c.video) {
      WatchVideo();
      EXPECT_EQ(CoinsManager::Instance->Coins, coins + 20);
      // Both rewards are taken in one round: 20 coins from the first video, then one heart from
      // the second.
      Tap(videoForm ? "HeartsRewardVideo" : "HeartsRewardStore");
      WatchVideo();
      EXPECT_EQ(Corbel::CoinManager::Instance->Coins(), hearts + 1);
    } else {
      EXPECT_TRUE(Open(DIALOG::STORE));
      // Opening the store must not pay anything, not even with a delay, so a second passes before
      // the balance is compared.
      RunSeconds(1);
      EXPECT_EQ(CoinsManager::Instance->Coins, coins);
    }
  }
}

TEST_F(RewardButtonsTest, WithTheFlagOnAndNoVideoTheAdsSayItIsNotReady) {
  Start("true", Tolva::Desktop::TestAdsMode::None);
  // Created after the start, so what it holds comes from the tap and not from loading.
  LogCapture log;
  Tap("CoinsRewardVideo");
  EXPECT_TRUE(log.Contains("Toast: Reward video ad is not ready yet"));
  // With the flag on there is no falling back to the store, unlike the case with the flag off and
  // no video.
  EXPECT_FALSE(Open(DIALOG::STORE));
}

TEST_F(RewardButtonsTest, TheShortagePanelsVideoPaysLikeTheCoinButton) {
  Start("true", Tolva::Desktop::TestAdsMode::Quiet);
  Tap("CoinPlus");
  RunSeconds(0.4);
  // Read with the panel already open, so the difference is what the video pays.
  const int coins = CoinsManager::Instance->Coins;
  Tap("Watch");
  WatchVideo();
  EXPECT_EQ(CoinsManager::Instance->Coins, coins + 20);
}

TEST_F(RewardButtonsTest, TheDialogButtonsAskForAnInterstitialHalfASecondLater) {
  Start("true", Tolva::Desktop::TestAdsMode::Ready);
  // Looks the panel up anew on each call, because it exists only while an interstitial is on show;
  // null means there is none.
  auto interstitial = [] {
    auto* client = dynamic_cast<Tolva::Desktop::TestInterstitialAdClient*>(
        AdsController::Instance->interstitial()->client());
    return client ? client->panel() : nullptr;
  };
  ASSERT_FALSE(interstitial());
  Tap("StoreButton");
  // The checks come at about 0.4 s and 0.6 s after the tap, on either side of the half second.
  RunSeconds(0.4);
  EXPECT_FALSE(interstitial());
  RunSeconds(0.2);
  EXPECT_TRUE(interstitial());
}

}  // namespace
