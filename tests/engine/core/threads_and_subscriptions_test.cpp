/*
 * Checks calls handed from other threads to the game thread, and event handlers tied to the life
 * of an owner or a Subscription. Posted calls wait in a queue that a frame drains on the engine's
 * thread, and calls posted during that drain wait for the next one. Handlers must leave when their
 * owner, their Subscription or the event itself goes, in whichever order that happens.
 */
#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/game_thread.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using nimbrel::testing::EngineTest;

namespace {

using PostTest = EngineTest;

TEST_F(PostTest, CallsFromEightThreadsArriveOnceInOrderPerThreadOnTheGameThread) {
  constexpr int kThreads = 8, kCalls = 500;
  const auto gameThread = std::this_thread::get_id();
  std::map<int, std::vector<int>> seen;  // touched only on the game thread
  int offThread = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Both t and i are copied into the posted call, because it runs in a later frame when this
      // loop and its thread have ended. The captured references point to locals of the test, which
      // live long enough.
      for (int i = 0; i < kCalls; ++i)
        Engine::Post([&, t, i] {
          if (std::this_thread::get_id() != gameThread || !OnGameThread()) ++offThread;
          seen[t].push_back(i);
        });
    });
  // Joining first means all 4000 calls are queued before the frame, so a single Frame() has to
  // deliver them all.
  for (auto& th : threads) th.join();
  EXPECT_TRUE(seen.empty()) << "posted calls wait for the frame";
  Frame();
  EXPECT_EQ(offThread, 0);
  ASSERT_EQ(seen.size(), static_cast<size_t>(kThreads));
  for (auto& [t, calls] : seen) {
    ASSERT_EQ(calls.size(), static_cast<size_t>(kCalls)) << "thread " << t;
    // Order is checked within each thread only. How the threads' calls mix is left open.
    for (int i = 0; i < kCalls; ++i) EXPECT_EQ(calls[i], i) << "thread " << t;
  }
}

TEST_F(PostTest, ACallPostedDuringTheDrainRunsInTheNextFrame) {
  int first = 0, second = 0;
  Engine::Post([&] {
    ++first;
    Engine::Post([&] { ++second; });
  });
  Frame();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  Frame();
  EXPECT_EQ(second, 1);
}

TEST_F(PostTest, OnlyTheEnginesThreadIsTheGameThread) {
  EXPECT_TRUE(OnGameThread());
  // Starts as true, so the test passes only if the other thread really wrote false. The join makes
  // that write visible here.
  bool other = true;
  std::thread([&] { other = OnGameThread(); }).join();
  EXPECT_FALSE(other);
}

class Screen : public Behaviour {
 public:
  int heard = 0;
  // Owned by the component, so destroying the component also ends the connection whose lambda
  // holds its this pointer.
  Subscription sub;
  void Awake() override {
    sub = sourceEvent->Connect([this](int) { ++heard; });
  }
  // Must be set before a Screen is added, because Awake runs inside AddComponent and connects to
  // it.
  static inline Event<int>* sourceEvent = nullptr;
};

using SubscriptionTest = EngineTest;

TEST_F(SubscriptionTest, AnOwnedLambdaIsSkippedOnceItsOwnerIsDestroyed) {
  ClassEvent<int> coinsUpdated;
  EXPECT_EQ(coinsUpdated.count(), 1u) << "a class-level event starts with its do-nothing handler";
  coinsUpdated.Raise(0);
  GameObject* owner = GameObject::Create("screen");
  int heard = 0;
  // The lambda captures nothing of the owner. The owner is passed only to decide how long the
  // handler lives.
  coinsUpdated.Subscribe(owner, [&](int v) { heard += v; });
  coinsUpdated.Raise(5);
  EXPECT_EQ(heard, 5);
  DestroyImmediate(owner);
  coinsUpdated.Raise(7);
  EXPECT_EQ(heard, 5);
  EXPECT_EQ(coinsUpdated.count(), 1u) << "the dead owner's handler is dropped";
}

TEST_F(SubscriptionTest, ASubscriptionMemberLeavesWithItsComponent) {
  Event<int> balance;
  Screen::sourceEvent = &balance;
  auto* screen = GameObject::Create("screen")->AddComponent<Screen>();
  balance.Raise(1);
  EXPECT_EQ(screen->heard, 1);
  EXPECT_EQ(balance.count(), 1u);
  DestroyImmediate(screen->gameObject());
  // Gone without a raise in between, so the connection ends together with the component and is not
  // left for a later Raise to clear.
  EXPECT_EQ(balance.count(), 0u);
  balance.Raise(2);
}

TEST_F(SubscriptionTest, MovedResetAndOutlivedSubscriptions) {
  int heard = 0;
  // Declared outside the block so that it outlives the event and has to notice that the event is
  // gone.
  Subscription kept;
  {
    Event<> click;
    Subscription a = click.Connect([&] { ++heard; });
    // The connection moves and is not doubled: the raise below counts once.
    kept = std::move(a);
    EXPECT_FALSE(a.active());
    EXPECT_TRUE(kept.active());
    click.Raise();
    EXPECT_EQ(heard, 1);
    kept.Reset();
    click.Raise();
    EXPECT_EQ(heard, 1);
    kept = click.Connect([&] { ++heard; });
  }
  EXPECT_FALSE(kept.active()) << "the event went first";
  kept.Reset();  // nothing to leave, nothing freed twice

  // A handler that drops its own subscription mid-raise stops at once, the others run.
  Event<> tick;
  Subscription self;
  int others = 0;
  // The handler goes on to use its captures after dropping its own subscription, so the event must
  // keep it alive until it returns.
  self = tick.Connect([&] { self.Reset(); ++heard; });
  Subscription other = tick.Connect([&] { ++others; });
  tick.Raise();
  tick.Raise();
  // One came from the click event and one from the first tick. The second tick no longer reaches
  // this handler but does reach the other.
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(others, 2);
}

}  // namespace
