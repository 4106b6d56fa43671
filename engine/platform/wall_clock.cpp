/*
 * Now() asks the set clock if there is one, and LocalMillis() builds on Now(), so a set clock
 * moves both.
 */
#include "engine/platform/wall_clock.h"

#include <ctime>

namespace engine::WallClock {

namespace {
std::function<TimePoint()>& SetClock() {
  static std::function<TimePoint()> clock;
  return clock;
}
}  // namespace

TimePoint Now() { return SetClock() ? SetClock()() : std::chrono::system_clock::now(); }

void Set(std::function<TimePoint()> clock) { SetClock() = std::move(clock); }

int64_t LocalMillis() {
  const TimePoint now = Now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto utc = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // tm_gmtoff is in seconds east of UTC: two hours ahead gives 7200, so 7,200,000 ms are added.
  return utc + static_cast<int64_t>(local.tm_gmtoff) * 1000;
}

}  // namespace engine::WallClock
