/*
 * Checks the sound files themselves: length, loudness, clipping, a quiet ending, and a music loop
 * without a jump. Each clip is loaded through AudioClip and also parsed from its file by
 * ReadPcm16, so the engine's reported length can be held against the raw samples. The sample
 * checks then run on that raw data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/platform/resources.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using nimbrel::testing::EngineTest;

namespace {
// The 16-bit samples of a committed clip, read straight from the file.
struct Samples {
  int rate = 0;
  int channels = 0;
  std::vector<int16_t> data;
};
// Walks the RIFF chunks, which start after the 12-byte file header; each has a 4-byte name, a
// 4-byte size and then its content. With a 16-byte "fmt " chunk at 12, the next chunk is at 12 + 8
// + 16 = 36 and its samples begin at 44. A file that cannot be opened gives no bytes, so rate
// stays 0 and data empty, which the callers assert on.
Samples ReadPcm16(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Samples s;
  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  for (size_t at = 12; at + 8 <= b.size(); at += 8 + u32(at + 4)) {
    if (!std::memcmp(b.data() + at, "fmt ", 4)) {
      s.channels = static_cast<unsigned char>(b[at + 10]);
      s.rate = static_cast<int>(u32(at + 12));
    }
    if (!std::memcmp(b.data() + at, "data", 4)) {
      // The declared size is capped at the bytes really present, so a cut-off file cannot cause a
      // read past the buffer. Halving turns bytes into samples.
      s.data.resize(std::min<size_t>(u32(at + 4), b.size() - at - 8) / 2);
      std::memcpy(s.data.data(), b.data() + at + 8, s.data.size() * 2);
      break;
    }
  }
  return s;
}
}  // namespace

class SoundClipsTest : public EngineTest {};

TEST_F(SoundClipsTest, TheClipsAreRealSoundsOfTheRightLength) {
  struct Case {
    const char* name;
    float minSeconds, maxSeconds;
    bool endsInSilence;
  };
  const Case cases[] = {
      {"background", 20, 40, false}, {"button", 0.03f, 0.4f, true}, {"win", 0.8f, 3, true},
      {"ping", 0.1f, 1, true},       {"gameOver", 0.8f, 3, true},   {"tick", 0.02f, 0.2f, true},
      {"strokeBegin", 0.05f, 0.3f, true}, {"strokeEnd", 0.1f, 0.5f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioClip clip = AudioClip::Load(c.name);
    ASSERT_TRUE(clip);
    EXPECT_GE(clip.length(), c.minSeconds);
    EXPECT_LE(clip.length(), c.maxSeconds);

    auto file = Resources::Find(std::string("Sounds/") + c.name, {".ogg", ".wav"});
    ASSERT_TRUE(file);
    Samples s = ReadPcm16(*file);
    ASSERT_GT(s.rate, 0);
    ASSERT_FALSE(s.data.empty());
    // The data interleaves the channels, so the sample count is divided by channels as well as by
    // rate.
    EXPECT_NEAR(clip.length(), static_cast<double>(s.data.size()) / s.channels / s.rate, 1e-5);
    int peak = 0;
    double energy = 0;
    for (int16_t v : s.data) {
      // Widened to int because the magnitude of -32768 does not fit in 16 bits.
      peak = std::max(peak, std::abs(static_cast<int>(v)));
      energy += static_cast<double>(v) * v;
    }
    EXPECT_GT(peak, 32768 / 4) << "audible";
    EXPECT_LT(peak, 32767) << "not clipped";
    // This is the root mean square over the whole clip, so one loud spike in a silent file passes
    // the peak check but fails here. The limit is 819 after integer division.
    EXPECT_GT(std::sqrt(energy / s.data.size()), 32768 / 40) << "not a lone blip";
    if (c.endsInSilence) {
      EXPECT_LT(std::abs(s.data.back()), 64) << "no click at the end";
    }
  }
}

// The music loops: its end runs into its start with no step larger than the music's own.
TEST_F(SoundClipsTest, TheMusicLoopsWithoutASeam) {
  auto file = Resources::Find("Sounds/background", {".ogg", ".wav"});
  ASSERT_TRUE(file);
  Samples s = ReadPcm16(*file);
  ASSERT_GT(s.data.size(), 1000u);
  int largestStep = 0;
  for (size_t i = 1; i < s.data.size(); ++i)
    largestStep = std::max(largestStep, std::abs(s.data[i] - s.data[i - 1]));
  const int seam = std::abs(s.data.front() - s.data.back());
  // Stricter than the music's own steps: with a largest step of 2000 the jump from last sample to
  // first must stay below 500.
  EXPECT_LT(seam, largestStep / 4);
}
