/*
 * Checks when coroutines and delayed invokes resume within a frame, and what ends them early. A
 * Runner starts its coroutine from its first Update, and both write marks with a frame number into
 * a shared trace that is compared with an exact list. The fixture swaps in a driver with a step of
 * 0.125 s, so delays turn into whole numbers of frames. Routines and invokes must stop with the
 * object that owns them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/headless.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using nimbrel::testing::EngineTest;

namespace {

std::vector<std::string> trace;

// Starts a routine on its first Update and notes where in the frame things happen.
class Runner : public Behaviour {
 public:
  // Must be set before the first frame. A coroutine lambda reads its captures from the closure,
  // not from the coroutine, so the closure is kept here for as long as the routine may run.
  std::function<Routine(Runner&)> body;
  void Update() override {
    if (!started_) {
      started_ = true;
      // Has to come before StartCoroutine, because the body runs at once up to its first wait and
      // may call Mark. That is why "begin1" is traced ahead of "Update1".
      base_ = Time::frameCount() - 1;
      StartCoroutine(body(*this));
    }
    Mark("Update");
  }
  void LateUpdate() override { Mark("Late"); }
  // Frames are counted from the runner's first Update (frame 1).
  void Mark(const std::string& what) { trace.push_back(what + std::to_string(Time::frameCount() - base_)); }

 private:
  bool started_ = false;
  int base_ = 0;
};

class RoutineTest : public EngineTest {
 protected:
  RoutineTest() {
    trace.clear();
    driver = std::make_unique<HeadlessDriver>(*engineInstance, 0.125f);  // exact in binary
  }
  Runner* MakeRunner(std::function<Routine(Runner&)> body) {
    auto* r = GameObject::Create("runner")->AddComponent<Runner>();
    // AddComponent does not run Update, so setting the body afterwards is early enough.
    r->body = std::move(body);
    return r;
  }
};

TEST_F(RoutineTest, EachWaitResumesAtItsPointOfTheFrame) {
  struct Case {
    const char* name;
    std::function<Routine(Runner&)> body;
    std::vector<std::string> expected;
  };
  std::vector<Case> cases = {
      {"next frame: after the next Update, before LateUpdate",
       [](Runner& r) -> Routine {
         r.Mark("begin");
         co_await NextFrame{};
         r.Mark("resumed");
       },
       {"begin1", "Update1", "Late1", "Update2", "resumed2", "Late2", "Update3", "Late3"}},
      {"end of frame: this frame, after LateUpdate",
       [](Runner& r) -> Routine {
         co_await EndOfFrame{};
         r.Mark("resumed");
         co_await EndOfFrame{};
         r.Mark("again");
       },
       {"Update1", "Late1", "resumed1", "Update2", "Late2", "again2", "Update3", "Late3"}},
      {"seconds: game time, 0.25 s at 0.125 s a frame is two frames later",
       [](Runner& r) -> Routine {
         co_await Seconds{0.25f};
         r.Mark("resumed");
       },
       {"Update1", "Late1", "Update2", "Late2", "Update3", "resumed3", "Late3"}},
      {"a nested routine runs to its end before the caller goes on",
       [](Runner& r) -> Routine {
         auto inner = [](Runner& rr) -> Routine {
           co_await NextFrame{};
           rr.Mark("inner");
         };
         // Both marks fall in frame 2: the caller goes on as soon as the inner routine ends,
         // without waiting for another frame.
         co_await inner(r);
         r.Mark("outer");
       },
       {"Update1", "Late1", "Update2", "inner2", "outer2", "Late2", "Update3", "Late3"}},
  };
  for (auto& c : cases) {
    trace.clear();
    Runner* r = MakeRunner(c.body);
    Frames(3);
    EXPECT_EQ(trace, c.expected) << c.name;
    // Removes the runner at once, as its Update and LateUpdate would otherwise write into the next
    // case's trace.
    DestroyImmediate(r->gameObject());
  }
}

TEST_F(RoutineTest, RoutineEndsWithItsOwnerOrWhenItsObjectIsDeactivated) {
  int ticks = 0;
  auto counting = [&ticks](Runner&) -> Routine {
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  };
  Runner* a = MakeRunner(counting);
  Frames(3);
  // One tick when the routine starts in frame 1, then one for each resume in frames 2 and 3.
  EXPECT_EQ(ticks, 3);
  a->gameObject()->SetActive(false);
  Frames(2);
  // The runner remembers that it has started, so its Update does not launch a second routine that
  // would raise the count.
  a->gameObject()->SetActive(true);
  Frames(2);
  EXPECT_EQ(ticks, 3) << "deactivation stopped it; reactivation does not restart it";

  ticks = 0;
  Runner* b = MakeRunner(counting);
  Frames(2);
  Destroy(b->gameObject());  // the frame goes on to its end, routines included
  Frames(3);
  // Two ticks from the first two frames and a third from the frame that destroys the object. The
  // two frames after it add none.
  EXPECT_EQ(ticks, 3);
}

TEST_F(RoutineTest, ManyRoutinesRunSideBySide) {
  int done = 0;
  for (int i = 0; i < 50; ++i)
    MakeRunner([&done, i](Runner&) -> Routine {
      // Waits 0 to 4 times depending on i, so the slowest routines finish in frame 5, within the
      // six frames run below.
      for (int k = 0; k < i % 5; ++k) co_await NextFrame{};
      ++done;
    });
  Frames(6);
  EXPECT_EQ(done, 50);
}

class Invoker : public Behaviour {
 public:
  int calls = 0;
  int frame = -1;
  void Awake() override {
    // Invoke finds the callback by this text, so it must match the name the tests pass.
    RegisterInvokable("ShowAd", [this] {
      ++calls;
      frame = Time::frameCount();
    });
  }
};

TEST_F(RoutineTest, InvokeRunsOnceWhenItsDelayHasPassed) {
  struct Case {
    float delay;
    int expectedFrame;  // frames of 0.125 s; scheduled during frame 1 (time 0.125)
  };
  // A delay ends in the first frame that reaches it: 0.5 s is 4 steps, giving frame 5, and 0.3 s
  // is 2.4 steps, rounded up to 3, giving frame 4. A zero delay still waits for the next frame.
  for (const Case& c : {Case{0.5f, 5}, Case{0.125f, 2}, Case{0.0f, 2}, Case{0.3f, 4}}) {
    Frame();
    auto* inv = GameObject::Create("i")->AddComponent<Invoker>();
    int start = Time::frameCount();
    inv->Invoke("ShowAd", c.delay);
    EXPECT_TRUE(inv->IsInvoking("ShowAd"));
    // Runs past the longest delay, so a call that repeated would show in the count.
    Frames(8);
    EXPECT_EQ(inv->calls, 1) << "delay " << c.delay;
    // Adding 1 numbers the scheduling frame as 1, as in the table.
    EXPECT_EQ(inv->frame - start + 1, c.expectedFrame) << "delay " << c.delay;
    DestroyImmediate(inv->gameObject());
  }
}

TEST_F(RoutineTest, InvokeOfAnUnknownNameLogsAndDoesNothing) {
  LogCapture log;
  auto* inv = GameObject::Create("i")->AddComponent<Invoker>();
  inv->Invoke("NoSuchMethod", 0.1f);
  Frames(3);
  EXPECT_TRUE(log.Contains("NoSuchMethod", LogLevel::Error));
  EXPECT_EQ(inv->calls, 0);
  EXPECT_FALSE(inv->IsInvoking("NoSuchMethod"));
}

TEST_F(RoutineTest, CancelledOrDestroyedInvokesNeverRun) {
  auto* a = GameObject::Create("a")->AddComponent<Invoker>();
  a->Invoke("ShowAd", 0.2f);
  a->CancelInvoke("ShowAd");
  auto* b = GameObject::Create("b")->AddComponent<Invoker>();
  Ref<Invoker> bRef = b;
  b->Invoke("ShowAd", 0.2f);
  // The delay needs two frames, but the object goes at the end of the first. Its counter can't be
  // read after that, so only the reference is checked.
  Destroy(b->gameObject());
  Frames(4);
  EXPECT_EQ(a->calls, 0);
  EXPECT_FALSE(bRef);
}

}  // namespace
