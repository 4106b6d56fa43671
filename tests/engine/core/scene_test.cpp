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
  void Awake() override { ClaimSingleton(Instance, this); }
};

class SceneTest : public EngineTest {
 protected:
  SceneTest() {
    updatesA = updatesB = 0;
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
  EXPECT_FALSE(op->isDone);
  Frame();
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "A");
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
  EXPECT_EQ(Store::Instance, first);
}

TEST_F(SceneTest, AdditiveLoadRunsBothScenesUntilTheOldOneIsUnloaded) {
  SceneManager::LoadScene("A");
  Frame();
  SceneManager::LoadSceneAsync("B", LoadSceneMode::Additive);
  Frame();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "A") << "an additive load does not switch";
  updatesA = updatesB = 0;
  Frames(3);
  EXPECT_EQ(updatesA, 3);
  EXPECT_EQ(updatesB, 3);

  ASSERT_TRUE(SceneManager::SetActiveScene(*SceneManager::GetSceneByName("B")));
  auto unload = SceneManager::UnloadSceneAsync("A");
  EXPECT_TRUE(Find("a")) << "unloading waits for the frame's load step";
  Frame();
  EXPECT_TRUE(unload->isDone);
  EXPECT_FALSE(Find("a"));
  EXPECT_TRUE(Find("b"));
  EXPECT_EQ(SceneManager::GetActiveScene().name, "B");
}

TEST_F(SceneTest, UnknownSceneIsRefusedWithAnError) {
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
}

class Listener : public Behaviour {
 public:
  int heard = 0;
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
  EXPECT_EQ(after, 3);
}

}  // namespace
