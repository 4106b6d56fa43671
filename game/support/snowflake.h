#pragma once

// Time-ordered 64-bit identifiers, unique per machine id and data-centre id. From the top:
// the milliseconds since `twepoch` (bits 22 to 63), the data-centre id (17 to 21), the
// machine id (12 to 16) and a sequence number within the millisecond (0 to 11).
//
// The ids, the sequence and the last timestamp are shared by every Snowflake in the process,
// so all of them draw from one sequence, and making one with new ids changes the ids of all.
// Every operation is safe to call from any thread.

#include <cstdint>
#include <functional>

#include "game/support/result.h"

namespace nimbrel {

class Snowflake {
 public:
  static constexpr int64_t twepoch = 687888001020;  // ms since 1970-01-01 00:00:00 UTC
  static constexpr int64_t machineIdBits = 5;
  static constexpr int64_t datacenterIdBits = 5;
  static constexpr int64_t maxMachineId = (int64_t{1} << machineIdBits) - 1;
  static constexpr int64_t maxDatacenterId = (int64_t{1} << datacenterIdBits) - 1;
  static constexpr int64_t sequenceBits = 12;
  static constexpr int64_t machineIdShift = sequenceBits;
  static constexpr int64_t datacenterIdShift = sequenceBits + machineIdBits;
  static constexpr int64_t timestampLeftShift = sequenceBits + machineIdBits + datacenterIdBits;
  static constexpr int64_t sequenceMask = (int64_t{1} << sequenceBits) - 1;

  // Machine id 0; the data-centre id stays as it is.
  Snowflake();
  // Fails with "机器码ID非法" for a machine id above 31 and "数据中心ID非法" for a data-centre
  // id above 31. A negative id leaves that id as it is.
  static Result<Snowflake> Create(int64_t machineId, int64_t datacenterId = -1);

  // Checks and sets the shared ids as Create does. Both are checked before either is set, so
  // a failed call changes nothing.
  Result<void> Snowflakes(int64_t machineId, int64_t datacenterId);

  // The shared instance, made with Snowflake() on the first call.
  static Snowflake& Instance();

  // Never equal to an identifier made before in this process. Fails with
  // "时间戳比上一次生成ID时时间戳还小，故异常" when the clock reads earlier than it did for the
  // last identifier, or when it stands still for well over 100 ms after 4096 identifiers in
  // one millisecond; a failed call changes nothing.
  Result<int64_t> NextId();

  // Milliseconds since 1970-01-01 00:00:00 UTC, from the clock.
  static int64_t GetTimestamp();
  // The first reading that is not `lastTimestamp`: an equal reading waits a moment and reads
  // again, for well over 100 ms before it is returned as it is. A reading below
  // `lastTimestamp` is returned as it is.
  static int64_t GetNextTimestamp(int64_t lastTimestamp);

  // The clock the timestamps come from; empty for the UTC clock. Readings of one clock say
  // nothing about another's, so the last timestamp and the sequence start over.
  using Clock = std::function<int64_t()>;
  static void SetClock(Clock clock);

 private:
  struct Unset {};
  explicit Snowflake(Unset) {}
};

}  // namespace nimbrel
