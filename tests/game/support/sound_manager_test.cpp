/*
 * Drives the sound manager, and the Utilities component that plays its button click, on a
 * simulated clock. Tests build the objects, call play, pause or toggle methods, advance time with
 * Frame and Frames, and compare the manager's state with what the AudioSource is really playing.
 * Stored preferences decide whether sound and music are on, so many tests write them directly. The
 * event objects and the Instance references are static, so subscriptions and objects made by a
 * test have to be cleaned up.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/prefs.h"
#include "game/support/sound_manager.h"
#include "game/support/utilities.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using Corbel::SoundManager;
using Corbel::Utilities;
using nimbrel::testing::EngineTest;

namespace {

// The persistent sound object as the first scene sets it up.
SoundManager* MakeSoundManager() {
  // The AudioSource goes on first, because a manager that finds none adds its own and logs an
  // error.
  GameObject* go = GameObject::Create("SoundManager");
  go->AddComponent<AudioSource>();
  auto* sm = go->AddComponent<SoundManager>();
  sm->LoadClips();
  return sm;
}

// What the events of a test reported.
struct EventLog {
  // Must stay in place while subscribed: the handlers hold this object's address.
  std::vector<bool> mute, music;
  Event<bool>::Token muteToken, musicToken;
  EventLog() {
    muteToken = SoundManager::MuteStatusChanged.Subscribe([this](bool v) { mute.push_back(v); });
    musicToken = SoundManager::MusicStatusChanged.Subscribe([this](bool v) { music.push_back(v); });
  }
  // The events are static and outlive this object, so a handler left behind would write into
  // destroyed vectors.
  ~EventLog() {
    SoundManager::MuteStatusChanged.Unsubscribe(muteToken);
    SoundManager::MusicStatusChanged.Unsubscribe(musicToken);
  }
};

}  // namespace

class SoundManagerTest : public EngineTest {
 protected:
  // One frame is run before the tests start, since that is when the manager brings the source in
  // line with the stored mute setting.
  SoundManagerTest() {
    sm = MakeSoundManager();
    Frame();
    source = sm->GetComponent<AudioSource>();
  }
  // Runs before the EngineTest base is torn down, so no music or effect of this test is still
  // playing by then.
  ~SoundManagerTest() override { AudioDevice::HaltAll(); }

  SoundManager* sm;
  AudioSource* source;
};

TEST_F(SoundManagerTest, OnlyTheExactStoredValuesTurnASettingOff) {
  struct Case {
    const char* what;
    std::optional<int> stored;
    std::optional<std::string> storedText;
    // The two settings are stored with opposite senses: for mute only an integer 1 means sound
    // off, for music only an integer 0 means music off. Anything else, including the same digit
    // stored as text, leaves the setting on.
    bool off;
  };
  const Case muteCases[] = {
      {"absent", {}, {}, false}, {"0", 0, {}, false},      {"1", 1, {}, true},
      {"2", 2, {}, false},       {"-1", -1, {}, false},    {"99", 99, {}, false},
      {"text 1", {}, "1", false},
  };
  const Case musicCases[] = {
      {"absent", {}, {}, false}, {"1", 1, {}, false},      {"0", 0, {}, true},
      {"2", 2, {}, false},       {"-1", -1, {}, false},    {"99", 99, {}, false},
      {"text 0", {}, "0", false},
  };
  auto store = [](const char* key, const Case& c) {
    // Clears the value of the row before, which the "absent" rows depend on.
    Prefs::DeleteKey(key);
    if (c.stored) Prefs::SetInt(key, *c.stored);
    if (c.storedText) Prefs::SetString(key, *c.storedText);
  };
  for (const auto& c : muteCases) {
    SCOPED_TRACE(testing::Message() << "MutePreference " << c.what);
    store(SoundManager::MUTE_PREF_KEY, c);
    EXPECT_EQ(sm->IsMuted(), c.off);
  }
  for (const auto& c : musicCases) {
    SCOPED_TRACE(testing::Message() << "MusicPreference " << c.what);
    store(SoundManager::MUSIC_PREF_KEY, c);
    EXPECT_EQ(sm->IsMusicOff(), c.off);
  }
}

TEST_F(SoundManagerTest, TheEighthOverlappingCopyWaitsUntilOneHasPassedSevenTenthsOfTheClip) {
  struct Case {
    const char* clip;
    int framesBetweenCopies;
  };
  const Case cases[] = {{"button", 0}, {"win", 5}, {"gameOver", 9}, {"tick", 0}};
  // Matched to the cases by index, so both lists must keep the same order; the name check in the
  // loop guards this. Pointers are used because playing changes the counters inside the manager's
  // own sounds.
  SoundManager::Sound* sounds[] = {&sm->button, &sm->win, &sm->gameOver, &sm->tick};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SoundManager::Sound& sound = *sounds[i];
    SCOPED_TRACE(c.clip);
    ASSERT_EQ(sound.clip.name(), c.clip);
    const double window = 0.7 * sound.clip.length();
    const double first = Time::timeAsDouble();
    std::vector<double> starts;
    for (int copy = 0; copy < 7; ++copy) {
      if (copy) Frames(c.framesBetweenCopies);
      starts.push_back(Time::timeAsDouble());
      sm->PlaySound(sound, true, 1.0f);
    }
    // A frame is 1/60 s. Seven copies of "gameOver" nine frames apart span 54 frames, or 0.9 s, so
    // that clip has to be longer than about 1.29 s for its 0.7 window to cover them.
    ASSERT_LT(Time::timeAsDouble() - first, window) << "the seven copies must overlap";
    EXPECT_EQ(sound.simultaneousPlayCount, 7);
    // The counter is the manager's own bookkeeping; this asks the source, so a copy that was
    // counted but never started would show.
    EXPECT_EQ(source->PlayingOneShotCount(sound.clip), 7);

    // Try an eighth every frame: it sounds on the first try after the first copy's window.
    double previousTry = Time::timeAsDouble();
    bool sounded = false;
    for (int frame = 0; frame < 200 && !sounded; ++frame) {
      // Taken before the frame advances, so it is the time of the preceding try, or of the seventh
      // copy on the first pass. When the loop ends it proves that the try just before the
      // successful one was still inside the window.
      previousTry = Time::timeAsDouble();
      Frame();
      // Counted after the frame, so a copy that ended during it is not mistaken for the new one
      // failing to start.
      const int before = source->PlayingOneShotCount(sound.clip);
      sm->PlaySound(sound, true, 1.0f);
      sounded = source->PlayingOneShotCount(sound.clip) > before;
      if (!sounded) {
        EXPECT_LT(Time::timeAsDouble() - first, window + 1e-5) << "dropped after the window";
        EXPECT_EQ(sound.simultaneousPlayCount, 7);
      }
    }
    ASSERT_TRUE(sounded);
    EXPECT_GE(Time::timeAsDouble() - first, window - 1e-5) << "sounded before the window passed";
    EXPECT_LT(previousTry - first, window) << "a try after the window was dropped";
    // The copies past their window freed their places and the eighth took one; dropped
    // tries were not queued.
    int freed = 0;
    // With copies started together all seven are freed at once, so the count becomes 7 - 7 + 1 = 1
    // and the new copy plays at 1/1. With copies five frames apart only the first is freed, which
    // gives 7 - 1 + 1 = 7 and a volume of 1/7. The small tolerance absorbs rounding of the frame
    // times.
    for (double start : starts) freed += Time::timeAsDouble() - start >= window - 1e-5;
    EXPECT_EQ(sound.simultaneousPlayCount, 7 - freed + 1);
    EXPECT_FLOAT_EQ(source->PlayingOneShots().back().volumeScale, 1.0f / (8 - freed));

    // 200 frames are about 3.3 s, longer than the 3 s that the clip tests allow for the longest of
    // these effects.
    Frames(200);  // every copy ends
    EXPECT_EQ(sound.simultaneousPlayCount, 0);
    EXPECT_EQ(source->PlayingOneShotCount(sound.clip), 0);
  }
}

TEST_F(SoundManagerTest, OverlappingCopiesShareTheVolume) {
  struct Case {
    bool autoScale;
    float maxScale;
    std::vector<float> volumes;
  };
  // With auto scaling the nth overlapping copy starts at max / n, so a maximum of 0.5 gives 0.5,
  // 0.25 and 0.5 / 3. Copies already playing keep their volume: the first still reads its full
  // value after the others have started.
  const Case cases[] = {
      {true, 1.0f, {1.0f, 0.5f, 1.0f / 3.0f, 0.25f}},
      {true, 0.5f, {0.5f, 0.25f, 0.5f / 3.0f}},
      {false, 0.8f, {0.8f, 0.8f, 0.8f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "auto " << c.autoScale << " max " << c.maxScale);
    for (size_t i = 0; i < c.volumes.size(); ++i) sm->PlaySound(sm->ping, c.autoScale, c.maxScale);
    auto shots = source->PlayingOneShots();
    ASSERT_EQ(shots.size(), c.volumes.size());
    for (size_t i = 0; i < shots.size(); ++i) EXPECT_FLOAT_EQ(shots[i].volumeScale, c.volumes[i]);
    // Lets every copy end, so the next row starts again from a count of zero.
    Frames(60);
    EXPECT_EQ(sm->ping.simultaneousPlayCount, 0);
  }
}

TEST_F(SoundManagerTest, EffectsPlayEvenWithSoundOffSilently) {
  sm->ToggleMute();
  ASSERT_TRUE(sm->IsMuted());
  sm->PlaySound(sm->win, true, 1.0f);
  // Muting acts on the source, not on PlaySound, so a silent effect still starts and still takes
  // up one of the overlapping places.
  EXPECT_EQ(source->PlayingOneShotCount(sm->win.clip), 1);
  EXPECT_EQ(sm->win.simultaneousPlayCount, 1);
  EXPECT_TRUE(source->mute());
}

TEST_F(SoundManagerTest, MusicOffThenOnRestartsTheBackgroundFromItsStart) {
  EventLog events;
  sm->PlayMusic(sm->background, true);
  Frames(150);
  ASSERT_TRUE(source->isPlaying());
  ASSERT_NEAR(source->time(), 2.5f, 1e-3);
  sm->PlaySound(sm->button, true, 1.0f);  // someone just clicked the music button

  sm->ToggleMusic();
  EXPECT_TRUE(sm->IsMusicOff());
  // The default -5 is a value neither setting writes, so a key that was never stored cannot pass
  // for a stored 0.
  EXPECT_EQ(Prefs::GetInt("MusicPreference", -5), 0);
  EXPECT_EQ(sm->MusicState(), SoundManager::PlayingState::Stopped);
  EXPECT_FALSE(source->isPlaying());
  // Stopping the music must leave one-shots on the same source alone.
  EXPECT_EQ(source->PlayingOneShotCount(sm->button.clip), 1) << "the click plays out";
  Frames(30);

  sm->ToggleMusic();
  EXPECT_FALSE(sm->IsMusicOff());
  EXPECT_EQ(Prefs::GetInt("MusicPreference", -5), 1);
  EXPECT_EQ(sm->MusicState(), SoundManager::PlayingState::Playing);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->clip() == sm->background.clip);
  EXPECT_TRUE(source->loop());
  // The music had reached 2.5 s before it was turned off, so zero here tells a restart from a
  // resume.
  EXPECT_FLOAT_EQ(source->time(), 0);
  Frames(60);
  EXPECT_NEAR(source->time(), 1.0f, 1e-3);
  EXPECT_EQ(events.music, (std::vector<bool>{false, true}));
  EXPECT_TRUE(events.mute.empty());
}

TEST_F(SoundManagerTest, TurningMusicOnWhileItPlaysDoesNotRestartIt) {
  // Written straight to the preferences after the manager has started, so PlayMusic has to read
  // the setting at the time of the call. It then leaves the source silent, and the toggle is what
  // starts the background clip.
  Prefs::SetInt("MusicPreference", 0);
  sm->PlayMusic(sm->background, true);
  EXPECT_EQ(sm->MusicState(), SoundManager::PlayingState::Stopped) << "music is off";
  EXPECT_FALSE(source->isPlaying());
  sm->ToggleMusic();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->clip() == sm->background.clip);
}

TEST_F(SoundManagerTest, MusicStatesFollowPauseResumeAndStop) {
  using S = SoundManager::PlayingState;
  struct Step {
    const char* action;
    S state;
    bool sourcePlaying;
  };
  // The steps form one sequence, each starting from the state the last one left. Pause and resume
  // do nothing while stopped, resume does nothing while playing, and a second pause or stop
  // changes nothing.
  const Step steps[] = {
      {"pause", S::Stopped, false}, {"resume", S::Stopped, false}, {"play", S::Playing, true},
      {"resume", S::Playing, true}, {"pause", S::Paused, false},   {"pause", S::Paused, false},
      {"resume", S::Playing, true}, {"pause", S::Paused, false},   {"stop", S::Stopped, false},
      {"play", S::Playing, true},   {"stop", S::Stopped, false},   {"stop", S::Stopped, false},
  };
  EXPECT_EQ(sm->MusicState(), S::Stopped) << "at creation";
  // The numeric values are pinned as well as the names, so reordering the enumerators fails here.
  EXPECT_EQ(static_cast<int>(S::Playing), 0);
  EXPECT_EQ(static_cast<int>(S::Paused), 1);
  EXPECT_EQ(static_cast<int>(S::Stopped), 2);
  // Negative until the first real pause, so the resume that comes while music is already playing
  // is not compared with a position.
  float pausedAt = -1;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.action);
    std::string a = s.action;
    if (a == "play") sm->PlayMusic(sm->background, true);
    if (a == "pause") sm->PauseMusic();
    if (a == "resume") sm->ResumeMusic();
    if (a == "stop") sm->StopMusic();
    EXPECT_EQ(sm->MusicState(), s.state);
    EXPECT_EQ(source->isPlaying(), s.sourcePlaying);
    if (a == "pause" && s.state == S::Paused) pausedAt = source->time();
    if (a == "resume" && s.state == S::Playing && pausedAt >= 0) {
      EXPECT_FLOAT_EQ(source->time(), pausedAt) << "resume carries on where it paused";
    }
    // Time passes between steps so that music running on while paused would be found at a later
    // position on resume.
    Frames(10);
  }

  // With music off, a paused music stays paused.
  sm->PlayMusic(sm->background, true);
  sm->PauseMusic();
  // Stored directly because ToggleMusic would stop the music, and the paused state under test
  // would be gone.
  Prefs::SetInt("MusicPreference", 0);
  sm->ResumeMusic();
  EXPECT_EQ(sm->MusicState(), S::Paused);
}

TEST_F(SoundManagerTest, SoundOffSilencesTheMusicWithoutStoppingIt) {
  EventLog events;
  sm->PlayMusic(sm->background, true);
  Frames(60);
  sm->ToggleMute();
  EXPECT_TRUE(sm->IsMuted());
  EXPECT_EQ(Prefs::GetInt("MutePreference", -5), 1);
  EXPECT_TRUE(source->mute());
  Frames(60);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(sm->MusicState(), SoundManager::PlayingState::Playing);
  sm->ToggleMute();
  EXPECT_FALSE(sm->IsMuted());
  EXPECT_EQ(Prefs::GetInt("MutePreference", -5), 0);
  EXPECT_FALSE(source->mute());
  // 60 audible frames and 60 muted ones make 2 s, so the position kept advancing while nothing was
  // heard.
  EXPECT_NEAR(source->time(), 2.0f, 1e-3) << "audible again without a restart";
  // This event carries whether sound is muted, so turning sound off reports true; the music event
  // carries whether music is on, so turning music off reports false.
  EXPECT_EQ(events.mute, (std::vector<bool>{true, false}));
  EXPECT_TRUE(events.music.empty());
}

TEST_F(SoundManagerTest, TheEventsStartWithAHandlerSoRaisingNeedsNoCheck) {
  EXPECT_GE(SoundManager::MuteStatusChanged.count(), 1u);
  EXPECT_GE(SoundManager::MusicStatusChanged.count(), 1u);
  sm->ToggleMute();
  sm->ToggleMusic();  // no subscriber of the test's own: nothing to trip over
  EXPECT_TRUE(sm->IsMuted());
  EXPECT_TRUE(sm->IsMusicOff());
}

// Makes no manager in its constructor, so tests can set preferences or build an incomplete object
// before the first frame.
class SoundManagerStartTest : public EngineTest {
 protected:
  ~SoundManagerStartTest() override { AudioDevice::HaltAll(); }
};

TEST_F(SoundManagerStartTest, TheFirstFrameBringsTheSourceInLineWithTheStoredSetting) {
  struct Case {
    std::optional<int> stored;
    bool mute;
  };
  const Case cases[] = {{{}, false}, {1, true}, {0, false}, {7, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    Prefs::DeleteKey("MutePreference");
    if (c.stored) Prefs::SetInt("MutePreference", *c.stored);
    SoundManager* sm = MakeSoundManager();
    auto* source = sm->GetComponent<AudioSource>();
    // Set to the opposite of the expected value, so the check passes only if the frame really
    // writes the flag.
    source->SetMute(!c.mute);
    Frame();
    EXPECT_EQ(source->mute(), c.mute);
    // Removed at once, or the manager of the next row would be a duplicate and would be dropped.
    DestroyImmediate(sm->gameObject());
  }
}

TEST_F(SoundManagerStartTest, OneInstanceSurvivesSceneLoadsAndADuplicateGoes) {
  // The builder runs on each load of the scene, so the second load creates a rival to the manager
  // that survived.
  SceneManager::RegisterScene("SoundSceneA", [](Scene&) { MakeSoundManager(); });
  SceneManager::LoadScene("SoundSceneA");
  Frame();
  SoundManager* first = SoundManager::Instance.Get();
  ASSERT_NE(first, nullptr);
  // Being moved to the persistent scene is what keeps the object, and the music it plays, alive
  // across a load.
  EXPECT_EQ(first->gameObject()->scene(), &Engine::Get().persistentScene());
  first->PlayMusic(first->background, true);

  SceneManager::LoadScene("SoundSceneA");  // builds a second SoundManager
  Frames(2);
  EXPECT_EQ(SoundManager::Instance.Get(), first);
  EXPECT_EQ(FindObjectsOfType<SoundManager>().size(), 1u);
  EXPECT_TRUE(first->GetComponent<AudioSource>()->isPlaying()) << "the music goes on";
}

TEST_F(SoundManagerStartTest, AMissingAudioSourceIsAddedWithAnErrorLine) {
  auto* sm = GameObject::Create("bare")->AddComponent<SoundManager>();
  sm->win.clip = AudioClip::Load("win");
  // Opened after the component is added, so the single error has to come from the first frame or
  // from playing, and not from both.
  LogCapture log;
  Frame();
  sm->PlaySound(sm->win, true, 1.0f);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  auto* source = sm->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->PlayingOneShotCount(sm->win.clip), 1);
}

class UtilitiesTest : public EngineTest {
 protected:
  ~UtilitiesTest() override { AudioDevice::HaltAll(); }
};

TEST_F(UtilitiesTest, PlayButtonSoundPlaysTheManagersButtonClip) {
  SoundManager* sm = MakeSoundManager();
  auto* util = GameObject::Create("Utilities")->AddComponent<Utilities>();
  Frame();
  ASSERT_EQ(Utilities::Instance.Get(), util);
  Utilities::Instance->PlayButtonSound();
  Utilities::Instance->PlayButtonSound();
  auto* source = sm->GetComponent<AudioSource>();
  auto shots = source->PlayingOneShots();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(shots[0].clip == sm->button.clip);
  // Half volume on the second click shows that button sounds use auto scaling with a maximum of 1.
  EXPECT_FLOAT_EQ(shots[1].volumeScale, 0.5f);
  EXPECT_EQ(sm->button.simultaneousPlayCount, 2);
}

// No manager is created, so the click has nothing to play through and has to end in a single
// logged error.
TEST_F(UtilitiesTest, WithoutASoundManagerTheClickIsAnErrorLineNotACrash) {
  auto* util = GameObject::Create("Utilities")->AddComponent<Utilities>();
  LogCapture log;
  util->PlayButtonSound();
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(UtilitiesTest, ADuplicateLosesOnlyItsComponentAndTheInstancePassesOn) {
  auto* first = GameObject::Create("first")->AddComponent<Utilities>();
  EXPECT_EQ(first->gameObject()->scene(), &Engine::Get().persistentScene());
  GameObject* other = GameObject::Create("other");
  // Held as a Ref because the component is destroyed during the frame; the Ref then tests false,
  // where a raw pointer would dangle.
  Ref<Utilities> duplicate = other->AddComponent<Utilities>();
  Frame();
  EXPECT_EQ(Utilities::Instance.Get(), first);
  EXPECT_FALSE(duplicate) << "the duplicate component is gone";
  EXPECT_TRUE(Ref<GameObject>(other)) << "its object stays";

  // When the registered one goes, the instance passes to another still present (here a
  // duplicate of this frame, itself on its way out at the end of the frame).
  Utilities* late = GameObject::Create("late")->AddComponent<Utilities>();
  // No frame is run before the next check, so the hand-over has to happen within the destruction
  // itself.
  DestroyImmediate(first->gameObject());
  EXPECT_EQ(Utilities::Instance.Get(), late);
  DestroyImmediate(late->gameObject());
  // With no other component left to take over, the reference must become empty and not keep
  // pointing at the destroyed one.
  EXPECT_FALSE(Utilities::Instance);
}
