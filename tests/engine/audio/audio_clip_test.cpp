/*
 * Checks how clips are found, measured, shared and refused. Tests that need special files write
 * them into the Sounds folder of a temporary directory and point Resources there before loading,
 * because Load takes a bare name and looks under that root. The others load the game's own clips.
 * Failures are judged by an empty clip together with the number of error lines captured.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using nimbrel::testing::EngineTest;
using nimbrel::testing::TempDir;

namespace {

// A WAV of `frames` frames of a quiet square wave in the given format.
void WriteWav(const std::filesystem::path& file, int rate, int channels, int bits, bool isFloat,
              uint32_t frames) {
  std::ofstream out(file, std::ios::binary);
  // Integers go out in the machine's own byte order, which on a little-endian machine is the order
  // WAV uses.
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  // One frame holds a sample for each channel: stereo 32-bit float gives 2 * 32 / 8 = 8 bytes.
  const uint32_t frameBytes = static_cast<uint32_t>(channels * bits / 8);
  const uint32_t dataBytes = frames * frameBytes;
  out.write("RIFF", 4);
  // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
  // the data chunk's header, then the samples. 11025 mono 16-bit frames give 36 + 22050 = 22086.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  // Format 3 is IEEE float and 1 is integer PCM; the bit depth alone would not tell a reader which
  // it is.
  u16(isFloat ? 3 : 1);
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * frameBytes);
  u16(static_cast<uint16_t>(frameBytes));
  u16(static_cast<uint16_t>(bits));
  out.write("data", 4);
  u32(dataBytes);
  for (uint32_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) {
      // The level flips every 50 frames, and all channels of a frame get the same value.
      const bool high = (f / 50) % 2;
      if (isFloat) {
        float v = high ? 0.1f : -0.1f;
        out.write(reinterpret_cast<const char*>(&v), 4);
      } else if (bits == 8) {
        // 8-bit WAV samples are unsigned with silence at 128, so these lie 12 above and 12 below
        // it.
        out.put(static_cast<char>(high ? 140 : 116));
      } else {
        u16(static_cast<uint16_t>(static_cast<int16_t>(high ? 3000 : -3000)));
      }
    }
}

}  // namespace

class AudioClipTest : public EngineTest {};

TEST_F(AudioClipTest, TheDeviceOpensHeadless) {
  ASSERT_TRUE(AudioDevice::Open());
  EXPECT_TRUE(AudioDevice::isOpen());
  EXPECT_GT(AudioDevice::frequency(), 0);
  EXPECT_FALSE(AudioDevice::driverName().empty());
}

TEST_F(AudioClipTest, LengthIsTheFilesDurationWhateverItsFormat) {
  struct Case {
    const char* name;
    int rate, channels, bits;
    bool isFloat;
    uint32_t frames;
    float seconds;
  };
  // Length is frames divided by rate, whatever the channels or bits: 11025 frames last 0.5 s at
  // 22050 but 0.25 s at 44100, even in stereo. The last case has a length that is no round
  // fraction.
  const Case cases[] = {
      {"mono16_22050", 22050, 1, 16, false, 11025, 0.5f},
      {"stereo16_44100", 44100, 2, 16, false, 11025, 0.25f},
      {"mono8_8000", 8000, 1, 8, false, 8000, 1.0f},
      {"stereoFloat_48000", 48000, 2, 32, true, 72000, 1.5f},
      {"mono16_11025_odd", 11025, 1, 16, false, 1234, 1234.0f / 11025.0f},
  };
  TempDir resources;
  std::filesystem::create_directories(resources.path() / "Sounds");
  Resources::SetRoot(resources.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWav(resources.path() / "Sounds" / (std::string(c.name) + ".wav"), c.rate, c.channels, c.bits,
             c.isFloat, c.frames);
    AudioClip clip = AudioClip::Load(c.name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip.name(), c.name);
    EXPECT_NEAR(clip.length(), c.seconds, 1e-5);
    EXPECT_NE(clip.samples(), nullptr);
  }
}

TEST_F(AudioClipTest, ALiveClipIsSharedNotDecodedAgain) {
  AudioClip a = AudioClip::Load("button");
  AudioClip b = AudioClip::Load("button");
  ASSERT_TRUE(a);
  EXPECT_TRUE(a == b);
  // Equal sample pointers show that both handles use one decoded buffer; a and b are both alive
  // here, which the sharing depends on.
  EXPECT_EQ(a.samples(), b.samples());
  EXPECT_FALSE(a == AudioClip::Load("tick"));
}

TEST_F(AudioClipTest, AMissingOrBrokenClipIsEmptyWithOneErrorLine) {
  TempDir resources;
  std::filesystem::create_directories(resources.path() / "Sounds");
  std::ofstream(resources.path() / "Sounds" / "broken.wav") << "RIFF this is not a wave file";
  // Opening the stream is enough to create a file of zero bytes.
  std::ofstream(resources.path() / "Sounds" / "empty.ogg");
  Resources::SetRoot(resources.path());
  struct Case {
    const char* name;
    const char* logged;
  };
  // A missing file, a damaged one, an empty one and a name that climbs out of Sounds must all end
  // the same way.
  const Case cases[] = {
      {"nothingHere", "nothingHere"},
      {"broken", "broken.wav"},
      {"empty", "empty.ogg"},
      {"../escape", "escape"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so the count of one error belongs to this load alone.
    LogCapture log;
    AudioClip clip = AudioClip::Load(c.name);
    EXPECT_FALSE(clip);
    EXPECT_EQ(clip.length(), 0.0f);
    EXPECT_EQ(clip.samples(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(c.logged, LogLevel::Error));
  }
}

// A WAV's headers give its length at once; its samples are read when first wanted, so a
// file gone by then is told once, as the sound it would have been, and the length stays.
TEST_F(AudioClipTest, SamplesAreReadWhenFirstWantedAndAFileGoneByThenIsToldOnce) {
  TempDir resources;
  std::filesystem::create_directories(resources.path() / "Sounds");
  Resources::SetRoot(resources.path());
  WriteWav(resources.path() / "Sounds" / "later.wav", 22050, 1, 16, false, 22050);
  AudioClip clip = AudioClip::Load("later");
  ASSERT_TRUE(clip);
  // Removed after Load but before the first call to samples(), so the length is known while the
  // samples can no longer be read.
  std::filesystem::remove(resources.path() / "Sounds" / "later.wav");
  LogCapture log;
  EXPECT_EQ(clip.samples(), nullptr);
  // The second call must fail quietly, or the count below would be 2.
  EXPECT_EQ(clip.samples(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("later.wav", LogLevel::Error));
  EXPECT_NEAR(clip.length(), 1.0f, 1e-5);
}
