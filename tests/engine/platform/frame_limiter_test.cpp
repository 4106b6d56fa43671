// The window's frame limiter: 60 frames a second wherever presenting does not wait for the
// display, including a renderer that claims vsync and returns at once.

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/frame_limiter.h"

namespace {

using engine::FrameLimiter;

constexpr double kPeriod = FrameLimiter::kPeriod;

TEST(FrameLimiterTest, FramesKeepToSixtyASecondUnlessTheDisplayPacesThem) {
  struct Case {
    const char* what;
    bool vsync;
    double work;          // seconds a frame takes, present included
    int frames;
    double expectedRate;  // frames a second over the run
  };
  const Case cases[] = {
      {"no vsync, quick frames", false, 0.002, 120, 60},
      {"claimed vsync that does not wait", true, 0.002, 240, 60},
      {"vsync that waits for a 60 Hz display", true, kPeriod, 120, 60},
      {"no vsync, frames slower than the period", false, 0.025, 40, 40},
  };
  for (const auto& c : cases) {
    FrameLimiter limiter(c.vsync, kPeriod);
    double now = 0;
    for (int i = 0; i < c.frames; ++i) {
      const double start = now;
      now += c.work;
      now += limiter.WaitAfter(start, now);
    }
    EXPECT_NEAR(c.frames / now, c.expectedRate, c.expectedRate * 0.05) << c.what;
  }
}

TEST(FrameLimiterTest, AnOverrunFrameIsNotFollowedByFramesBackToBack) {
  FrameLimiter limiter(false, kPeriod);
  double now = 0;
  for (int i = 0; i < 10; ++i) {
    const double start = now;
    now += 0.002;
    now += limiter.WaitAfter(start, now);
  }
  // One frame of a tenth of a second (a level loading), then quick ones again.
  double start = now;
  now += 0.1;
  now += limiter.WaitAfter(start, now);
  std::vector<double> waits;
  for (int i = 0; i < 5; ++i) {
    start = now;
    now += 0.002;
    waits.push_back(limiter.WaitAfter(start, now));
    now += waits.back();
  }
  for (double w : waits) EXPECT_NEAR(w, kPeriod - 0.002, 1e-3);
}

}  // namespace
