#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/support/sound_manager.h"
#include "tests/support/gameplay_fixture.h"

using namespace engine;
using namespace nimbrel;
using Corbel::SoundManager;
using nimbrel::testing::GameplayTest;
using nimbrel::testing::MakeLevel;
using nimbrel::testing::MakeObstacle;

namespace {

struct Heard {
  int begins = 0, ends = 0;
  bool allMuted = true;  // every one of them played on a muted source
  bool allLoud = true;   // every one of them played on a source that is heard
};

class StrokeSoundsTest : public GameplayTest {
 protected:
  // Runs the script frame by frame and counts the stroke clips started in each frame.
  Heard Run(std::vector<PointerFrame> script) {
    SoundManager& sm = *SoundManager::Instance.Get();
    AudioSource& source = *sm.GetComponent<AudioSource>();
    Heard h;
    const size_t n = script.size();
    driver->SetScript(std::move(script));
    for (size_t i = 0; i < n + 2; ++i) {
      Frame();
      for (const AudioSource::OneShot& shot : source.PlayingOneShots()) {
        if (shot.elapsed > 1e-6f) continue;  // started before this frame
        const bool begin = shot.clip == sm.strokeBegin.clip, end = shot.clip == sm.strokeEnd.clip;
        if (!begin && !end) continue;
        (begin ? h.begins : h.ends)++;
        h.allMuted = h.allMuted && source.mute();
        h.allLoud = h.allLoud && !source.mute() && source.volume() > 0 && shot.volumeScale > 0;
      }
    }
    return h;
  }
};

TEST_F(StrokeSoundsTest, AStrokeSoundsWhenItBeginsAndWhenItIsFinishedObeyingSoundOff) {
  struct Case {
    const char* what;
    bool soundOff;
    std::vector<Vector2> path;  // pressed at the first point, released at the last
    int begins, ends;
  };
  const std::vector<Vector2> line = {{-1.5f, 1}, {-1, 1}, {-0.5f, 1}, {0, 1}};
  const Case cases[] = {
      {"a stroke", false, line, 1, 1},
      {"a stroke with sound off", true, line, 1, 1},
      {"a tap", false, {{-1, 1}}, 0, 0},
      // Drawn into the block, the stroke is finished at once and the rest of the touch is ignored.
      {"a stroke into a block", false, {{-1.6f, 0}, {-1.2f, 0}, {-0.8f, 0}, {-0.4f, 0}, {0, 0}, {0.4f, 0}, {0.8f, 0}}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteLevels({MakeLevel(1, {-2, 3.5f}, {2, 3.5f}, {MakeObstacle("Block", {0, 0})})});
    Play(1);
    Frame();  // the sound manager's first frame brings the source in line with the setting
    SoundManager& sm = *SoundManager::Instance.Get();
    if (sm.IsMuted() != c.soundOff) sm.ToggleMute();
    ASSERT_TRUE(sm.strokeBegin.clip && sm.strokeEnd.clip) << "both clips are in the resources";

    std::vector<PointerFrame> script = Stroke(c.path);  // one point: a tap
    const Heard h = Run(std::move(script));
    EXPECT_EQ(h.begins, c.begins);
    EXPECT_EQ(h.ends, c.ends);
    EXPECT_TRUE(c.soundOff ? h.allMuted : h.allLoud) << (c.soundOff ? "with sound off they play silently" : "heard");
  }
}

}  // namespace
