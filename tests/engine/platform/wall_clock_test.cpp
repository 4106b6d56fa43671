/*
 * Checks that a function given to WallClock::Set decides what Now and LocalMillis answer, and that
 * setting an empty one brings the system's time back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/platform/wall_clock.h"

using namespace engine;

namespace {

TEST(WallClockTest, ASetClockAnswersUntilItIsCleared) {
  using namespace std::chrono;
  const WallClock::TimePoint at = WallClock::TimePoint(seconds(1'700'000'000));
  WallClock::Set([at] { return at; });
  EXPECT_EQ(WallClock::Now(), at);
  const std::time_t t = 1'700'000'000;
  std::tm local{};
  localtime_r(&t, &local);
  // tm_gmtoff is in seconds east of UTC, so the expected value holds in whatever zone the test
  // runs.
  EXPECT_EQ(WallClock::LocalMillis(), 1'700'000'000'000LL + local.tm_gmtoff * 1000LL);
  WallClock::Set({});
  EXPECT_LT(abs(duration_cast<seconds>(WallClock::Now() - system_clock::now()).count()), 5);
}

}  // namespace
