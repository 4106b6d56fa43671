#pragma once

// The date and time of day, as the game reads it for time away and for the back key's
// double press. It is the system clock unless a clock is set: tests move one by hand, and
// a replay runs on the recorded start time plus the game time played.

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine::WallClock {

using TimePoint = std::chrono::system_clock::time_point;

TimePoint Now();
// `clock` answers Now() from now on; an empty one goes back to the system clock.
void Set(std::function<TimePoint()> clock);
// Milliseconds since 1970-01-01 00:00 on the local clock: Now() shifted by the local
// time zone's offset at that instant.
int64_t LocalMillis();

}  // namespace engine::WallClock
