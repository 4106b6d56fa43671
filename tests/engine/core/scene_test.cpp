/*
 * Checks how scenes are loaded, built in steps, activated and unloaded, and how events treat their
 * subscribers. Scenes are registered by name with a builder. A load or unload is only queued by
 * the call, and later frames work through the queue in order. Counters bumped by Update show which
 * scenes are running, and Find shows which objects are awake. Objects that claim a singleton
 * outlive a single load, while the rest of the old scene goes.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using nimbrel::testing::EngineTest;

namespace {

int updatesA = 0, updatesB = 0;

class CountA : public Behaviour {
 public:
  void Update() override { ++updatesA; }
};
class CountB : public Behaviour {
 public:
  void Update() override { ++updatesB; }
};

// The persistent single-instance pattern.
class Store : public Behaviour {
 public:
  static inline Ref<Store> Instance;
  int balance = 0;
  // The first store to wake takes Instance and persists across loads. A later one finds it taken
  // and is destroyed.
  void Awake() override { ClaimSingleton(Instance, this); }
};

class SceneTest : public EngineTest {
 protected:
  SceneTest() {
    updatesA = updatesB = 0;
    // Builders run anew for each load, so loading "A" twice makes a second store.
    SceneManager::RegisterScene("A", [](Scene&) {
      GameObject::Create("a")->AddComponent<CountA>();
      GameObject::Create("store")->AddComponent<Store>();
    });
    SceneManager::RegisterScene("B", [](Scene&) { GameObject::Create("b")->AddComponent<CountB>(); });
  }
};

TEST_F(SceneTest, SingleLoadReplacesTheSceneButKeepsPersistentObjects) {
  auto op = SceneManager::LoadSceneAsync("A");
  ASSERT_TRUE(op);
  // The call only queues the load. The next frame builds and wakes the scene.
  EXPECT_FALSE(op->isDone);
  Frame();
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "A");
  // Held as references, because the load of "B" frees one of the two objects and a plain pointer
  // could not tell which.
  Ref<GameObject> a = Find("a");
  Ref<Store> store = Store::Instance;
  ASSERT_TRUE(store);
  store->balance = 42;

  SceneManager::LoadScene("B");
  Frame();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "B");
  EXPECT_FALSE(a) << "the old scene's objects are gone";
  EXPECT_TRUE(store) << "the persistent store survives";
  EXPECT_EQ(Store::Instance->balance, 42);
}

TEST_F(SceneTest, DuplicateSingletonFromAReloadedSceneIsDestroyed) {
  SceneManager::LoadScene("A");
  Frame();
  Ref<Store> first = Store::Instance;
  SceneManager::LoadScene("A");  // builds a second store
  Frame();
  EXPECT_EQ(FindObjectsOfType<Store>().size(), 1u);
  // The older store must win: the one built by the reload gives way and does not replace Instance.
  EXPECT_EQ(Store::Instance, first);
}

TEST_F(SceneTest, AdditiveLoadRunsBothScenesUntilTheOldOneIsUnloaded) {
  SceneManager::LoadScene("A");
  Frame();
  SceneManager::LoadSceneAsync("B", LoadSceneMode::Additive);
  Frame();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "A") << "an additive load does not switch";
  // Cleared after the load frame, so the three frames below count both scenes from the same start.
  updatesA = updatesB = 0;
  Frames(3);
  EXPECT_EQ(updatesA, 3);
  EXPECT_EQ(updatesB, 3);

  // The additive load left "A" active, so the switch to "B" is made by hand before "A" goes.
  ASSERT_TRUE(SceneManager::SetActiveScene(*SceneManager::GetSceneByName("B")));
  auto unload = SceneManager::UnloadSceneAsync("A");
  EXPECT_TRUE(Find("a")) << "unloading waits for the frame's load step";
  Frame();
  EXPECT_TRUE(unload->isDone);
  EXPECT_FALSE(Find("a"));
  EXPECT_TRUE(Find("b"));
  EXPECT_EQ(SceneManager::GetActiveScene().name, "B");
}

// A scene built in three parts, one a frame: the builder makes the first object and hands
// on two steps.
class StepsTest : public SceneTest {
 protected:
  StepsTest() {
    SceneManager::RegisterScene("Steps", [](Scene& scene) {
      GameObject::Create("part0")->AddComponent<CountA>();
      scene.AddBuildStep([](Scene&) { GameObject::Create("part1"); });
      scene.AddBuildStep([](Scene& s) {
        GameObject::Create("part2");
        // Added while the build is already under way, so the total grows from three parts to four.
        s.AddBuildStep([](Scene&) { GameObject::Create("part3"); });
      });
    });
  }
  // Counts the parts that Find can see. Find misses objects of a scene that has not woken, so the
  // count stays 0 during the build.
  static int Awake() {
    int n = 0;
    for (const char* name : {"part0", "part1", "part2", "part3"}) n += Find(name) ? 1 : 0;
    return n;
  }
};

TEST_F(StepsTest, ALoadSpreadOverFramesWakesItsSceneAfterTheLastStep) {
  SceneManager::LoadScene("A");
  Frame();
  auto op = SceneManager::LoadSceneAsync("Steps", LoadSceneMode::Additive);
  // What one frame leaves behind. Progress is 0.9 times the parts built over the parts known: 1/3,
  // 2/3, then 3/4 once the extra step is known. The last 0.1 comes with activation.
  struct Expect {
    float progress;
    bool done;
    int awake;
  };
  // The builder, then one step a frame; the step added by a step counts once it is known.
  const Expect frames[] = {{0.9f * 1 / 3, false, 0}, {0.9f * 2 / 3, false, 0}, {0.9f * 3 / 4, false, 0}, {1, true, 4}};
  for (size_t i = 0; i < std::size(frames); ++i) {
    updatesA = 0;
    Frame();
    EXPECT_FLOAT_EQ(op->progress, frames[i].progress) << "frame " << i;
    EXPECT_EQ(op->isDone, frames[i].done) << "frame " << i;
    EXPECT_EQ(Awake(), frames[i].awake) << "frame " << i;
    // Two in the last frame, as the CountA on part0 wakes in time to update beside the one in
    // scene "A".
    EXPECT_EQ(updatesA, frames[i].done ? 2 : 1) << "the old scene runs on; the new one from its wake " << i;
  }
}

TEST_F(StepsTest, ActivationHeldBackKeepsTheBuiltSceneAsleepAndTheRequestsBehindItWaiting) {
  SceneManager::LoadScene("A");
  Frame();
  auto op = SceneManager::LoadSceneAsync("B", LoadSceneMode::Additive);
  // Set before any frame runs, since "B" is built in one part and would otherwise wake in the next
  // frame.
  op->allowSceneActivation = false;
  auto unload = SceneManager::UnloadSceneAsync("A");
  Frames(5);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_FALSE(Find("b"));
  EXPECT_FALSE(unload->isDone) << "the unload waits for the load asked for before it";
  EXPECT_TRUE(Find("a"));
  op->allowSceneActivation = true;
  // One frame is enough for both: it wakes "B" and then goes on to the unload that waited behind
  // it.
  Frame();
  EXPECT_TRUE(op->isDone);
  EXPECT_TRUE(unload->isDone);
  EXPECT_TRUE(Find("b"));
  EXPECT_FALSE(Find("a"));
}

TEST_F(StepsTest, ASingleLoadAskedForDuringAnotherWaitsForItThenReplacesIt) {
  auto first = SceneManager::LoadSceneAsync("Steps");
  Frame();
  auto second = SceneManager::LoadSceneAsync("B");
  // Frames 2 and 3 run the two steps given by the builder. The step added by the last of them is
  // still open, so neither load is done.
  Frames(2);
  EXPECT_FALSE(first->isDone);
  EXPECT_FALSE(second->isDone);
  EXPECT_FALSE(Find("b"));
  Frame();  // the last step, then the request behind it in the same frame
  EXPECT_TRUE(first->isDone);
  EXPECT_TRUE(second->isDone);
  // The parts woke and were replaced within the same frame, so none is left to find.
  EXPECT_EQ(Awake(), 0);
  EXPECT_TRUE(Find("b"));
}

TEST_F(SceneTest, UnknownSceneIsRefusedWithAnError) {
  // A refused load gives null and not an operation, so a caller must test the result before
  // reading isDone.
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
}

class Listener : public Behaviour {
 public:
  int heard = 0;
  // While null, the listener stays subscribed. Once set, it leaves at the next value it hears.
  Event<int>* source = nullptr;
  void OnBalance(int) {
    ++heard;
    if (source) source->Unsubscribe(this, &Listener::OnBalance);  // leaves mid-raise
  }
};

TEST_F(SceneTest, EventsAddTwiceRemoveOneAndSurviveSelfRemovalAndDeadSubscribers) {
  Event<int> coinsUpdated;
  coinsUpdated.Raise(1);  // raising with no handlers is fine
  auto* l = GameObject::Create("l")->AddComponent<Listener>();
  coinsUpdated.Subscribe(l, &Listener::OnBalance);
  // The same handler is kept twice, so one raise calls it twice, and one Unsubscribe below takes
  // away just one of the two.
  coinsUpdated.Subscribe(l, &Listener::OnBalance);
  coinsUpdated.Raise(5);
  EXPECT_EQ(l->heard, 2);
  coinsUpdated.Unsubscribe(l, &Listener::OnBalance);
  coinsUpdated.Raise(6);
  EXPECT_EQ(l->heard, 3);

  l->source = &coinsUpdated;
  int after = 0;
  coinsUpdated.Subscribe([&](int) { ++after; });
  coinsUpdated.Raise(7);  // l removes itself during this raise; the lambda still runs
  EXPECT_EQ(l->heard, 4);
  EXPECT_EQ(after, 1);
  coinsUpdated.Raise(8);
  EXPECT_EQ(l->heard, 4);

  auto* gone = GameObject::Create("gone")->AddComponent<Listener>();
  coinsUpdated.Subscribe(gone, &Listener::OnBalance);
  DestroyImmediate(gone->gameObject());
  coinsUpdated.Raise(9);  // must not call into the destroyed listener
  // The lambda heard 7, 8 and 9, so neither the self-removal nor the dead subscriber stopped the
  // others from being called.
  EXPECT_EQ(after, 3);
}

}  // namespace
