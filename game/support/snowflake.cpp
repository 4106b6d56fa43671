#include "game/support/snowflake.h"

#include <cassert>
#include <chrono>
#include <mutex>
#include <thread>

namespace nimbrel {

namespace {

constexpr const char* kBadMachineId = "机器码ID非法";
constexpr const char* kBadDatacenterId = "数据中心ID非法";
constexpr const char* kClockWentBack = "时间戳比上一次生成ID时时间戳还小，故异常";
constexpr const char* kClockStopped = "the clock has not moved on from the last identifier's millisecond";

// An equal reading after the sequence ran out is read again every kWait, for at most
// kWaitTries tries (well over 100 ms) before the clock counts as stopped.
constexpr auto kWait = std::chrono::microseconds(50);
constexpr int kWaitTries = 2000;

struct State {
  std::mutex syncRoot;  // guards everything below
  int64_t machineId = 0;
  int64_t datacenterId = 0;
  int64_t sequence = 0;
  int64_t lastTimestamp = -1;
  Snowflake::Clock clock;
};

State& Shared() {
  static State state;
  return state;
}

int64_t ReadClock(const State& s) {
  if (s.clock) return s.clock();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t ReadClockAfter(const State& s, int64_t lastTimestamp) {
  int64_t t = ReadClock(s);
  for (int tries = 0; t == lastTimestamp && tries < kWaitTries; ++tries) {
    std::this_thread::sleep_for(kWait);
    t = ReadClock(s);
  }
  return t;
}

}  // namespace

Snowflake::Snowflake() {
  [[maybe_unused]] auto set = Snowflakes(0, -1);
  assert(set);
}

Result<Snowflake> Snowflake::Create(int64_t machineId, int64_t datacenterId) {
  Snowflake made{Unset{}};
  if (auto set = made.Snowflakes(machineId, datacenterId); !set) return Fail(set.error());
  return made;
}

Result<void> Snowflake::Snowflakes(int64_t machineId, int64_t datacenterId) {
  if (machineId > maxMachineId) return Fail(kBadMachineId);
  if (datacenterId > maxDatacenterId) return Fail(kBadDatacenterId);
  State& s = Shared();
  std::lock_guard lock(s.syncRoot);
  if (machineId >= 0) s.machineId = machineId;
  if (datacenterId >= 0) s.datacenterId = datacenterId;
  return {};
}

Snowflake& Snowflake::Instance() {
  static Snowflake snowflake;
  return snowflake;
}

Result<int64_t> Snowflake::NextId() {
  State& s = Shared();
  std::lock_guard lock(s.syncRoot);
  int64_t t = ReadClock(s);
  int64_t sequence = 0;
  if (t == s.lastTimestamp) {
    sequence = (s.sequence + 1) & sequenceMask;
    if (sequence == 0) {
      t = ReadClockAfter(s, s.lastTimestamp);
      if (t == s.lastTimestamp) return Fail(kClockStopped);
    }
  }
  // Nothing is changed before this check: a sequence moved on for a timestamp that is then
  // refused would hand out its numbers a second time.
  if (t < s.lastTimestamp) return Fail(kClockWentBack);
  s.sequence = sequence;
  s.lastTimestamp = t;
  // Shifted as unsigned so that no sign bit is shifted through.
  const uint64_t id = (static_cast<uint64_t>(t - twepoch) << timestampLeftShift) |
                      (static_cast<uint64_t>(s.datacenterId) << datacenterIdShift) |
                      (static_cast<uint64_t>(s.machineId) << machineIdShift) | static_cast<uint64_t>(sequence);
  return static_cast<int64_t>(id);
}

int64_t Snowflake::GetTimestamp() {
  State& s = Shared();
  std::lock_guard lock(s.syncRoot);
  return ReadClock(s);
}

int64_t Snowflake::GetNextTimestamp(int64_t lastTimestamp) {
  State& s = Shared();
  std::lock_guard lock(s.syncRoot);
  return ReadClockAfter(s, lastTimestamp);
}

void Snowflake::SetClock(Clock clock) {
  State& s = Shared();
  std::lock_guard lock(s.syncRoot);
  s.clock = std::move(clock);
  s.sequence = 0;
  s.lastTimestamp = -1;
}

}  // namespace nimbrel
