#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/economy/coins_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/screens/ui_manager.h"
#include "game/scenes/scenes.h"
#include "game/support/sound_manager.h"
#include "tests/support/screens_fixture.h"

using namespace engine;
using namespace nimbrel;
using Corbel::SoundManager;
using nimbrel::testing::ScreensTest;

namespace {

class ScreenSoundsTest : public ScreensTest {
 protected:
  void SetUp() override { StartToMainMenu(); }

  static SoundManager& Sounds() { return *SoundManager::Instance.Get(); }
  static AudioSource& Source() { return *Sounds().GetComponent<AudioSource>(); }

  // Copies of `clip` that started within the last `seconds`.
  static int StartedWithin(const AudioClip& clip, float seconds) {
    int n = 0;
    for (const AudioSource::OneShot& shot : Source().PlayingOneShots()) n += shot.clip == clip && shot.elapsed < seconds;
    return n;
  }
  // Copies of `clip` started while `seconds` of game time pass, counted frame by frame.
  int StartsOver(const AudioClip& clip, double seconds) {
    int n = 0;
    const double end = Time::timeAsDouble() + seconds;
    while (Time::timeAsDouble() < end) {
      Frame();
      n += StartedWithin(clip, 1e-6f);
    }
    return n;
  }
};

// The controls whose actions play the click, and those that must not. Taps run in this
// order in one session from the main menu; a tap's clicks are counted as it ends.
TEST_F(ScreenSoundsTest, EveryButtonThatShouldClickClicksOnceAndTheSwitchesStaySilent) {
  struct Case {
    const char* control;
    int clicks;  // -1: not counted (a close button, which the screens leave to the dialog)
  };
  const Case cases[] = {
      {"Store", 1},     {"ColorsTab", 1}, {"Close", -1},    // the store and its tab
      {"Settings", 1},  {"SoundOn", 0},   {"SoundOff", 0},  // the settings' switches are silent
      {"MusicOn", 0},   {"MusicOff", 0},  {"Close", -1},
      {"Exchange", 1},  {"Close", -1},
      {"ExitButton", 1}, {"No", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    RunSeconds(0.3);  // earlier clicks have rung out
    Tap(c.control);
    if (c.clicks >= 0) {
      EXPECT_EQ(StartedWithin(Sounds().button.clip, 0.1f), c.clicks);
    }
  }
}

TEST_F(ScreenSoundsTest, TheRewardButtonClicksAndTheCountsPingAsTheyMove) {
  const char* reward = Active("CoinsRewardVideo") ? "CoinsRewardVideo" : "CoinsRewardStore";
  Tap(reward);
  EXPECT_EQ(StartedWithin(Sounds().button.clip, 0.1f), 1);
  // A change of 20 counts up in 10 ticks of 2, each with its ping.
  RunSeconds(1);
  CoinsManager::Instance->AddCoins(20);
  EXPECT_EQ(StartsOver(Sounds().ping.clip, 1.5), 10);
}

// The gameplay screen's buttons, on level 2. The end panel's retry and home click twice: once
// the panel, once the scene change it asks for.
TEST_F(ScreenSoundsTest, TheGameplayScreensButtonsClickAsTheyShould) {
  struct Case {
    const char* control;
    int ending;  // 0: the level goes on, 1: won, -1: lost before the tap
    int clicks;
  };
  const Case cases[] = {
      {"HintButton", 0, 1},  {"Home", 0, 1},          {"btnRestartLevel", 0, 1}, {"NextButton", 1, 1},
      {"RetryButton", -1, 2}, {"HomeButton", 1, 2},   {"VideoButton", -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    ASSERT_TRUE(RunUntil([] { return !LoadingShown(); }));  // whatever the last tap loads
    if (ActiveScene() != kMainScene) UIManager::Instance->LoadScene(kMainScene, 0.1f);
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == kMainScene && !LoadingShown(); }));
    GameManager::levelLoaded = 2;
    UIManager::Instance->LoadScene(kGameScene, 0.1f);
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == kGameScene && !LoadingShown(); }));
    GameManager& gm = *FindObjectOfType<GameManager>();
    if (c.ending > 0) gm.Win();
    if (c.ending < 0) gm.GameOver();
    RunSeconds(c.ending ? 1.3 : 0.3);  // the end panel opens a second after the end
    Tap(c.control);
    EXPECT_EQ(StartedWithin(Sounds().button.clip, 0.1f), c.clicks);
  }
}

TEST_F(ScreenSoundsTest, TheMenuPlaysTheMusicLooping) {
  AudioSource& source = Source();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_TRUE(source.loop());
  EXPECT_EQ(source.clip(), Sounds().background.clip);
}

}  // namespace
