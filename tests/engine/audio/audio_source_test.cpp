/*
 * Tests an audio source from two sides: what it reports to the game, which moves on with the
 * frames, and what the mixer's channels do, which runs in real time. The fixture makes one source
 * and loads the clips; a test then starts sounds, steps some frames and compares. Checks of the
 * mixer use looping music or the thirty-second clip, since a short one could end before the check.
 * Channels are shared by the whole process, so they are halted after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/detail/audio_backend.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using nimbrel::testing::EngineTest;
using nimbrel::testing::TempDir;

namespace {
// Frames of 1/60 s add up in float steps; a few microseconds of drift is expected.
constexpr float kTol = 1e-4f;

// Channels the mixer is playing now, and how many of them are silent.
struct MixerView {
  int playing = 0;
  int silent = 0;
};
// Thirty seconds of a quiet square wave, so that the mixer is surely still playing it when
// a test looks, however slowly the test runs.
AudioClip Long30() {
  // Static, so the directory outlives one call and the file is written once, then found again by
  // later tests in the process.
  static TempDir dir;
  const auto file = dir.path() / "long30.wav";
  if (!std::filesystem::exists(file)) {
    std::ofstream out(file, std::ios::binary);
    // 30 * 8000 = 240000 frames of one 16-bit sample each, which makes 480000 bytes.
    const uint32_t rate = 8000, frames = 30 * rate, bytes = frames * 2;
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    // The first 1 means integer PCM, the second one channel.
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    // 20 frames high and 20 low make a period of 40 frames, or 200 Hz at this rate.
    for (uint32_t i = 0; i < frames; ++i)
      u16(static_cast<uint16_t>(static_cast<int16_t>(i % 40 < 20 ? 200 : -200)));
  }
  return AudioClip::LoadFile(file);
}

MixerView Mixer() {
  MixerView v;
  // Mix_Playing also counts paused channels, so those have to be ruled out separately.
  for (int ch = 0; ch < AudioDevice::kChannels; ++ch)
    if (Mix_Playing(ch) && !Mix_Paused(ch)) {
      ++v.playing;
      // A volume of -1 asks for the channel's volume without changing it.
      if (Mix_Volume(ch, -1) == 0) ++v.silent;
    }
  return v;
}
}  // namespace

class AudioSourceTest : public EngineTest {
 protected:
  AudioSourceTest() {
    source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    music = AudioClip::Load("background");
    click = AudioClip::Load("button");
    fanfare = AudioClip::Load("win");
    long30 = Long30();
  }
  // Without this, sounds still running would be counted by Mixer() in the next test.
  ~AudioSourceTest() override { AudioDevice::HaltAll(); }

  AudioSource* source;
  AudioClip music, click, fanfare;
  AudioClip long30;  // for what the mixer plays: the dummy device consumes it in real time
};

TEST_F(AudioSourceTest, PlayStartsTheClipFromItsStartAndRestartsIt) {
  source->SetClip(fanfare);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0);
  // 30 frames of 1/60 s are half a second; the 12 frames after the restart give 0.2 s, not 0.7.
  Frames(30);
  EXPECT_NEAR(source->time(), 0.5f, kTol);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0) << "Play restarts, it does not carry on";
  Frames(12);
  EXPECT_NEAR(source->time(), 0.2f, kTol);
  // Restarting from pause too.
  source->Pause();
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0);
}

TEST_F(AudioSourceTest, AClipEndsAfterItsLengthUnlessItLoops) {
  ASSERT_NEAR(fanfare.length(), 1.7f, 1e-4);
  struct Case {
    bool loop;
    int frames;
    bool playing;
    float time;
  };
  // The clip lasts 1.7 s, which is 102 frames: at 101 it stands at 1.683 s and still plays, at 102
  // it has ended and its time reads 0. Looping, 300 frames are 5 s, two full rounds and 1.6 s of
  // the third.
  const Case cases[] = {
      {false, 60, true, 1.0f},   {false, 101, true, 101 / 60.0f}, {false, 102, false, 0},
      {false, 300, false, 0},    {true, 102, true, 102 / 60.0f - 1.7f},
      {true, 300, true, std::fmod(5.0f, 1.7f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "loop " << c.loop << " frames " << c.frames);
    source->SetClip(fanfare);
    source->SetLoop(c.loop);
    source->Play();
    Frames(c.frames);
    EXPECT_EQ(source->isPlaying(), c.playing);
    // The tolerance is wider than kTol because drift adds up over as many as 300 frames.
    EXPECT_NEAR(source->time(), c.time, 1e-3);
    // Some cases leave the source playing; stopping it lets the next one start from rest.
    source->Stop();
  }
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndStopGoesBackToTheStart) {
  source->SetClip(music);
  source->SetLoop(true);
  source->UnPause();  // nothing to resume
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  Frames(60);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  // These 90 frames must add nothing: the position stays at the 1 s reached before the pause, and
  // 30 more frames after UnPause bring it to 1.5.
  Frames(90);
  EXPECT_NEAR(source->time(), 1.0f, kTol);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  Frames(30);
  EXPECT_NEAR(source->time(), 1.5f, kTol);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(source->isPaused());
  EXPECT_FLOAT_EQ(source->time(), 0);
  source->Pause();  // only a playing clip pauses
  source->UnPause();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayBesideTheClipAtTheirScaleAndEndAfterTheirLength) {
  source->SetClip(music);
  source->SetLoop(true);
  source->SetVolume(0.8f);
  source->Play();
  source->PlayOneShot(click, 1.0f);
  source->PlayOneShot(click, 0.5f);
  source->PlayOneShot(fanfare, 0.25f);
  source->PlayOneShot(AudioClip(), 1.0f);  // an empty clip plays nothing
  // The list keeps the order in which the shots were started, which the indexes below rely on.
  auto shots = source->PlayingOneShots();
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_TRUE(shots[0].clip == click);
  EXPECT_FLOAT_EQ(shots[1].volumeScale, 0.5f);
  EXPECT_FLOAT_EQ(shots[2].volumeScale, 0.25f);
  EXPECT_EQ(source->PlayingOneShotCount(click), 2);
  EXPECT_TRUE(source->isPlaying()) << "one-shots leave the clip alone";
  EXPECT_NEAR(source->time(), 0, kTol);

  // button lasts 0.12 s: still sounding after 7 frames, gone after 8.
  Frames(7);
  // 7 frames are 0.117 s and 8 are 0.133 s, on either side of the clip's 0.12 s.
  EXPECT_EQ(source->PlayingOneShotCount(click), 2);
  Frame();
  EXPECT_EQ(source->PlayingOneShotCount(click), 0);
  EXPECT_EQ(source->PlayingOneShotCount(fanfare), 1);
  source->Stop();
  EXPECT_EQ(source->PlayingOneShotCount(fanfare), 1) << "Stop acts on the clip only";
}

TEST_F(AudioSourceTest, MuteSilencesClipAndOneShotsWhichGoOnPlaying) {
  source->SetClip(music);
  source->SetLoop(true);
  source->Play();
  source->PlayOneShot(long30, 1.0f);
  Frames(30);
  source->SetMute(true);
  // Started while muted, to show that mute also covers one-shots that begin later.
  source->PlayOneShot(long30, 1.0f);
  EXPECT_TRUE(source->mute());
  // The music and two one-shots: muted channels go on playing at volume zero instead of being
  // halted.
  EXPECT_EQ(Mixer().playing, 3);
  EXPECT_EQ(Mixer().silent, 3);
  Frames(30);
  EXPECT_TRUE(source->isPlaying());
  // 30 frames before the mute and 30 during it: the position runs on while nothing is heard.
  EXPECT_NEAR(source->time(), 1.0f, kTol);
  EXPECT_EQ(source->PlayingOneShotCount(long30), 2);
  source->SetMute(false);
  EXPECT_EQ(Mixer().silent, 0);
  EXPECT_NEAR(source->time(), 1.0f, kTol) << "unmuting does not restart";
}

TEST_F(AudioSourceTest, AnInactiveOrDestroyedSourceFallsSilent) {
  struct Case {
    const char* how;
    void (*end)(AudioSource*);
  };
  const Case cases[] = {
      {"deactivated", [](AudioSource* s) { s->gameObject()->SetActive(false); }},
      {"disabled", [](AudioSource* s) { s->SetEnabled(false); }},
      {"destroyed", [](AudioSource* s) { DestroyImmediate(s->gameObject()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // Clears the channels so that the counts below belong to this case's source alone.
    AudioDevice::HaltAll();
    auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
    s->SetClip(music);
    s->SetLoop(true);
    s->Play();
    s->PlayOneShot(long30);
    Ref<AudioSource> ref = s;
    ASSERT_EQ(Mixer().playing, 2);
    c.end(s);
    EXPECT_EQ(Mixer().playing, 0);
    // The reference turns empty once its object is destroyed, so only the deactivated and disabled
    // sources can still be asked.
    if (ref) {
      EXPECT_FALSE(ref->isPlaying());
      EXPECT_EQ(ref->PlayingOneShotCount(long30), 0);
    }
  }
}

TEST_F(AudioSourceTest, TheMixerHoldsWhileTheApplicationIsAway) {
  auto* other = GameObject::Create("other")->AddComponent<AudioSource>();
  other->SetClip(long30);
  other->Play();
  other->Pause();  // paused by the game: stays paused when the application returns
  source->SetClip(music);
  source->SetLoop(true);
  source->Play();
  source->PlayOneShot(long30);
  Frames(30);
  // Two and not three, as the other source's channel is paused.
  ASSERT_EQ(Mixer().playing, 2);
  Application::NotifyPause(true);
  EXPECT_EQ(Mixer().playing, 0);
  EXPECT_TRUE(source->isPlaying()) << "the game's view does not change";
  Application::NotifyPause(false);
  // The same two channels come back; a third would mean that the game's own pause had been undone.
  EXPECT_EQ(Mixer().playing, 2);
  EXPECT_TRUE(other->isPaused());
  Frames(30);
  // No frame ran while the application was away, so the two runs of 30 frames make exactly one
  // second.
  EXPECT_NEAR(source->time(), 1.0f, kTol);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheOldOne) {
  source->SetClip(music);
  source->Play();
  Frames(10);
  source->SetClip(fanfare);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->clip().name(), "win");
  source->SetClip(AudioClip());
  source->Play();
  EXPECT_FALSE(source->isPlaying()) << "no clip, nothing to play";
}
