/*
 * Checks the 64-bit id generator: its bit layout, its id limits, and what it does when the clock
 * repeats, stalls or goes back. Tests script the clock with Readings, take ids from the shared
 * instance and split them with Decode to compare the parts. Clock, machine id and data-centre id
 * belong to all Snowflake objects together, so the fixture resets them around each test. The last
 * tests use no scripted clock and call the instance from several threads.
 */
#include "game/support/snowflake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using nimbrel::Snowflake;

namespace {

// The messages are compared in full, so a change to their wording in the generator has to be made
// here too.
constexpr const char* kBadMachineId = "机器码ID非法";
constexpr const char* kBadDatacenterId = "数据中心ID非法";
constexpr const char* kClockWentBack = "时间戳比上一次生成ID时时间戳还小，故异常";

// The defaulted comparison lets a test check a whole id at once. Initialisers follow the field
// order: time, data centre, machine, sequence.
struct Parts {
  int64_t ms;  // since twepoch
  int64_t datacenterId, machineId, sequence;
  bool operator==(const Parts&) const = default;
};

// Undoes the packing: 12 bits of sequence at the bottom, 5 of machine id from bit 12, 5 of
// data-centre id from bit 17, and the time above. For example 4468736 is (1 << 22) + (2 << 17) +
// (3 << 12) and gives {1, 2, 3, 0}. Unsigned shifts keep a set top bit from smearing into the
// time.
Parts Decode(int64_t id) {
  const auto u = static_cast<uint64_t>(id);
  return {static_cast<int64_t>(u >> 22), static_cast<int64_t>((u >> 17) & 31), static_cast<int64_t>((u >> 12) & 31),
          static_cast<int64_t>(u & 4095)};
}

// A clock that gives `readings` in order and then keeps giving the last one.
Snowflake::Clock Readings(std::vector<int64_t> readings) {
  // The position sits behind a shared pointer so that copies of the clock advance together and the
  // const lambda can still move it. The list needs at least one reading, since the index is capped
  // at size - 1.
  auto next = std::make_shared<size_t>(0);
  return [readings = std::move(readings), next] { return readings[std::min((*next)++, readings.size() - 1)]; };
}

// Decodes to ms 1000, which leaves room to step one millisecond back without passing twepoch.
constexpr int64_t T = Snowflake::twepoch + 1000;

class SnowflakeTest : public ::testing::Test {
 protected:
  SnowflakeTest() {
    Snowflake::Instance();  // made now, so that its making resets no id a test has set
    ResetIds();
  }
  // Without this the next test would inherit a scripted clock and the ids set last.
  ~SnowflakeTest() override {
    Snowflake::SetClock({});
    ResetIds();
  }
  static void ResetIds() { ASSERT_TRUE(Snowflake::Create(0, 0)); }
  // On a refused call this records a failure and returns all zeros, so the caller's own comparison
  // still runs.
  static Parts Next() {
    auto id = Snowflake::Instance().NextId();
    EXPECT_TRUE(id) << id.error();
    return id ? Decode(*id) : Parts{};
  }
};

}  // namespace

TEST_F(SnowflakeTest, IdsAreCheckedAndANegativeIdKeepsTheOneSet) {
  struct Case {
    int64_t machineId, datacenterId;
    const char* error;  // empty when the ids are taken
    int64_t machineAfter, datacenterAfter;
  };
  const Case cases[] = {
      {32, -1, kBadMachineId, 7, 9},
      {5, 32, kBadDatacenterId, 7, 9},  // nothing is set when either id is refused
      {32, 32, kBadMachineId, 7, 9},
      {1000, 0, kBadMachineId, 7, 9},
      {-1, -1, "", 7, 9},
      {0, -1, "", 0, 9},
      {-1, 0, "", 7, 0},
      {31, 31, "", 31, 31},
      {-5, 3, "", 7, 3},
  };
  for (const Case& c : cases) {
    // Both ids start from values no row passes in, so a 7 or 9 afterwards proves that id was left
    // alone. For {5, 32} the machine id is valid, yet it stays 7 because the data-centre id is
    // refused.
    ASSERT_TRUE(Snowflake::Create(7, 9));
    auto made = Snowflake::Create(c.machineId, c.datacenterId);
    EXPECT_EQ(made.error(), c.error) << c.machineId << ", " << c.datacenterId;
    Snowflake::SetClock(Readings({T}));
    const Parts p = Next();
    EXPECT_EQ(p.machineId, c.machineAfter) << c.machineId << ", " << c.datacenterId;
    EXPECT_EQ(p.datacenterId, c.datacenterAfter) << c.machineId << ", " << c.datacenterId;
  }
  // The plain constructor sets machine id 0 and keeps the data-centre id.
  ASSERT_TRUE(Snowflake::Create(7, 9));
  // Constructing an object is itself the action under test: the ids are read back through the
  // shared instance, not through this object.
  Snowflake plain;
  EXPECT_EQ(Next().machineId, 0);
  EXPECT_EQ(Next().datacenterId, 9);
  // Snowflakes on any object changes the ids of all.
  ASSERT_TRUE(plain.Snowflakes(4, 5));
  EXPECT_EQ(Next().machineId, 4);
  EXPECT_EQ(Next().datacenterId, 5);
  EXPECT_EQ(plain.Snowflakes(40, 1).error(), kBadMachineId);
}

TEST_F(SnowflakeTest, TheBitsHoldTimeDataCentreMachineAndSequence) {
  ASSERT_TRUE(Snowflake::Create(3, 2));
  Snowflake::SetClock(Readings({Snowflake::twepoch + 1}));
  auto id = Snowflake::Instance().NextId();
  ASSERT_TRUE(id);
  // Time 1, data centre 2 and machine 3 all differ, so swapped fields would show. The first id in
  // a millisecond has sequence 0.
  EXPECT_EQ(*id, (int64_t{1} << 22) | (int64_t{2} << 17) | (int64_t{3} << 12));
}

TEST_F(SnowflakeTest, TheSequenceCountsWithinAMillisecondAndStartsOverInTheNext) {
  // Each call here uses one reading. The jump from T + 1 to T + 3 shows that the time part is the
  // clock's own value, not a count of changes.
  Snowflake::SetClock(Readings({T, T, T, T + 1, T + 3}));
  const Parts expected[] = {{1000, 0, 0, 0}, {1000, 0, 0, 1}, {1000, 0, 0, 2}, {1001, 0, 0, 0}, {1003, 0, 0, 0}};
  for (const Parts& e : expected) EXPECT_EQ(Next(), e);
}

// After 4096 identifiers in one millisecond the next one waits for the clock to move on,
// however many times it reads the same millisecond first.
TEST_F(SnowflakeTest, ARunOutSequenceWaitsForTheNextMillisecond) {
  for (int equalReadings : {1, 2, 50}) {
    // The first 4096 calls take one reading each. The next call finds the sequence used up, reads
    // through the remaining copies of T and stops at T + 1; the call after that gets T + 1 again,
    // hence sequence 1.
    std::vector<int64_t> readings(4096 + equalReadings, T);
    readings.push_back(T + 1);
    // Each round starts at T although the one before ended at T + 1, so it relies on SetClock also
    // forgetting the last time and sequence. Otherwise the first call would be refused as a clock
    // gone back.
    Snowflake::SetClock(Readings(readings));
    std::vector<int64_t> ids;
    for (int i = 0; i < 4098; ++i) {
      auto id = Snowflake::Instance().NextId();
      ASSERT_TRUE(id) << id.error();
      ids.push_back(*id);
    }
    EXPECT_EQ(Decode(ids[4095]), (Parts{1000, 0, 0, 4095}));
    EXPECT_EQ(Decode(ids[4096]), (Parts{1001, 0, 0, 0})) << equalReadings;
    EXPECT_EQ(Decode(ids[4097]), (Parts{1001, 0, 0, 1})) << equalReadings;
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    // Looking only at neighbours finds every duplicate because the list has just been checked to
    // be sorted.
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  }
}

// A clock that went back fails the call and changes nothing, so what comes after it still
// never repeats an identifier.
TEST_F(SnowflakeTest, AClockThatWentBackFailsAndChangesNothing) {
  struct Case {
    const char* what;
    int runOut;  // identifiers made at T first
    std::vector<int64_t> after;
    Parts next;  // the identifier made once the clock is back at T or later
  };
  // In the last row the 4096 calls use up the sequence, the refused call reads T and then T - 1
  // while waiting, and the next call reads T + 1 and starts at sequence 0. In the others the
  // refused call uses no number: after one id at T, the next has sequence 1.
  const Case cases[] = {
      {"one millisecond back", 1, {T - 1, T}, {1000, 0, 0, 1}},
      {"a long way back", 3, {T - 100000, T}, {1000, 0, 0, 3}},
      {"back while waiting for the next millisecond", 4096, {T, T - 1, T + 1}, {1001, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<int64_t> readings(c.runOut, T);
    readings.insert(readings.end(), c.after.begin(), c.after.end());
    Snowflake::SetClock(Readings(readings));
    for (int i = 0; i < c.runOut; ++i) ASSERT_TRUE(Snowflake::Instance().NextId()) << c.what;
    auto refused = Snowflake::Instance().NextId();
    EXPECT_FALSE(refused) << c.what;
    EXPECT_EQ(refused.error(), kClockWentBack) << c.what;
    EXPECT_EQ(Next(), c.next) << c.what;
  }
}

// The clock repeats T for ever, so the wait has to give up with an error instead of hanging. The
// limit must lie above the 50 equal readings that another test expects it to sit through.
TEST_F(SnowflakeTest, AClockThatStandsStillAfterARunOutSequenceFails) {
  Snowflake::SetClock(Readings({T}));
  for (int i = 0; i < 4096; ++i) ASSERT_TRUE(Snowflake::Instance().NextId());
  auto stuck = Snowflake::Instance().NextId();
  EXPECT_FALSE(stuck);
  EXPECT_NE(stuck.error().find("has not moved on"), std::string::npos) << stuck.error();
}

TEST_F(SnowflakeTest, TheClockIsUtcMilliseconds) {
  const int64_t before = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
  const int64_t t = Snowflake::GetTimestamp();
  EXPECT_GE(t, before);
  // The second of slack allows for the thread being held up between the two clock reads.
  EXPECT_LE(t, before + 1000);
  EXPECT_GT(Snowflake::GetNextTimestamp(t), t);
}

TEST_F(SnowflakeTest, InstanceFromManyThreadsAtOnceIsOneObject) {
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  // Sized up front so that each thread writes only its own slot and needs no lock; the slots are
  // read after the joins.
  std::vector<Snowflake*> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      seen[i] = &Snowflake::Instance();
    });
  for (auto& t : threads) t.join();
  for (Snowflake* s : seen) EXPECT_EQ(s, &Snowflake::Instance());
}

// One millisecond holds at most 4096 ids, so a million need at least 245 different milliseconds,
// and the run crosses many changes of time with all threads competing.
TEST_F(SnowflakeTest, AMillionIdsFromFourThreadsAreAllDistinct) {
  constexpr int kThreads = 4, kEach = 250000;
  ASSERT_TRUE(Snowflake::Create(17, 29));
  std::latch start(kThreads);
  std::vector<std::vector<int64_t>> made(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      // Memory is reserved before the latch, so allocation neither delays a thread's start nor
      // interrupts its loop.
      made[i].reserve(kEach);
      start.arrive_and_wait();
      for (int k = 0; k < kEach; ++k)
        if (auto id = Snowflake::Instance().NextId()) made[i].push_back(*id);
    });
  for (auto& t : threads) t.join();
  std::vector<int64_t> all;
  for (const auto& ids : made) {
    // The threads skip a refused call silently, so this count is what reveals one.
    EXPECT_EQ(ids.size(), static_cast<size_t>(kEach)) << "every call made an identifier";
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << "each thread's identifiers grow";
    all.insert(all.end(), ids.begin(), ids.end());
  }
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  EXPECT_EQ(Decode(all.front()).machineId, 17);
  EXPECT_EQ(Decode(all.back()).datacenterId, 29);
}
