/*
 * Runs behaviours through whole frames and compares the hooks they receive, in exact order, with
 * an expected list. Hooks append text to one shared journal, which the fixture empties before each
 * test and some tests empty again midway, so that only later hooks are compared. Activation,
 * enabling and immediate destruction act inside the call that asks for them, while Start, Update
 * and deferred destruction need a Frame(). The later tests destroy or add objects from inside
 * hooks, builders and routines, and also cover lookups and the placement of parented transforms.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/prefab.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using nimbrel::testing::EngineTest;

namespace {

std::vector<std::string> journal;

// Writes every hook it receives into the journal as "<label>.<hook>".
class Recorder : public Behaviour {
 public:
  // Arguments given to AddComponent end up here, so AddComponent<Recorder>("c") writes entries
  // that begin with "c." and a plain one writes "r.".
  explicit Recorder(std::string label = "r") : label_(std::move(label)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) { journal.push_back(label_ + "." + hook); }
  std::string label_;
};

class LifecycleTest : public EngineTest {
 protected:
  // The journal outlives each fixture object. GoogleTest builds a new fixture for every test, so
  // clearing here keeps one test's entries out of the next.
  LifecycleTest() { journal.clear(); }
};

using Journal = std::vector<std::string>;

TEST_F(LifecycleTest, ComponentOnActiveObjectWakesAtOnceAndStartsBeforeItsFirstUpdate) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Recorder>();
  // No frame has run yet, so Awake and OnEnable must have come from inside AddComponent.
  EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable"}));
  Frame();
  Frame();
  EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenFirstActivatedAndOnlyOnce) {
  GameObject* go = GameObject::Create("a");
  // Deactivation comes before the component is added. In the other order AddComponent would wake
  // it at once and the journal would not stay empty.
  go->SetActive(false);
  go->AddComponent<Recorder>();
  Frame();
  EXPECT_TRUE(journal.empty());
  // The first activation gives Awake and OnEnable, the deactivation OnDisable, and the second
  // activation OnEnable alone. Start is still owed after all three, and the next frame runs it
  // once ahead of Update.
  go->SetActive(true);
  go->SetActive(false);
  go->SetActive(true);
  Frame();
  EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnEnable", "r.Start", "r.Update"}));
}

TEST_F(LifecycleTest, DestroyRunsDisableAndDestroyAtTheEndOfTheFrame) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Recorder>();
  Frame();
  // Drops the entries of waking and of the first frame, so the comparison below holds only what
  // follows Destroy.
  journal.clear();
  Destroy(go);
  EXPECT_TRUE(journal.empty()) << "Destroy is deferred";
  Frame();
  // The object still takes part in the frame that ends it, which is why an Update comes before
  // OnDisable.
  EXPECT_EQ(journal, (Journal{"r.Update", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, DisabledBehaviourStartsOnlyWhenEnabled) {
  GameObject* go = GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>();
  // AddComponent has already enabled the behaviour, so this writes OnDisable even though Start has
  // not run. The two frames that follow add neither Start nor Update.
  r->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable", "r.OnDisable"}));
  r->SetEnabled(true);
  Frame();
  EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnEnable", "r.Start", "r.Update"}));
}

// Classes that override one frame hook each, and leave the others as Component's.
void Note(const Component& c, const char* hook) { journal.push_back(c.name() + "." + hook); }
// Entries are labelled by the component's name(), which reads as the name of its object: the one
// on "b" writes "b.Start".
class StartOnly : public Behaviour {
  void Start() override { Note(*this, "Start"); }
};
class FixedOnly : public Behaviour {
  void FixedUpdate() override { Note(*this, "FixedUpdate"); }
};
class UpdateOnly : public Behaviour {
  void Update() override { Note(*this, "Update"); }
};
class LateOnly : public Behaviour {
  void LateUpdate() override { Note(*this, "LateUpdate"); }
};
class SpawnsInStart : public Behaviour {
  void Start() override {
    Note(*this, "Start");
    // The new object appears while the start pass is running, and its Update is expected in that
    // same frame, after those of the older objects.
    GameObject::Create("spawned")->AddComponent<UpdateOnly>();
  }
};
class DestroysInUpdate : public Behaviour {
 public:
  // Set by the test after AddComponent, which is early enough because Update does not run before
  // the first frame.
  GameObject* victim = nullptr;
  void Update() override {
    Note(*this, "Update");
    DestroyImmediate(victim);
    // Forgets the pointer once its object is freed. From the second frame on, DestroyImmediate is
    // called with null.
    victim = nullptr;
  }
};

// Each pass visits only the classes that override its hook, yet the hooks run in creation
// order, a component made in a Start starts in the same pass, and one destroyed before its
// turn is passed over.
TEST_F(LifecycleTest, FramePassesRunEachHookInCreationOrder) {
  GameObject::Create("a")->AddComponent<UpdateOnly>();
  GameObject::Create("b")->AddComponent<StartOnly>();
  GameObject::Create("c")->AddComponent<LateOnly>();
  GameObject::Create("d")->AddComponent<SpawnsInStart>();
  // The killer is created before its victim, so its Update comes first and "f" is gone before its
  // own turn. No "f.Update" may appear in either frame.
  auto* killer = GameObject::Create("e")->AddComponent<DestroysInUpdate>();
  killer->victim = GameObject::Create("f");
  killer->victim->AddComponent<UpdateOnly>();
  GameObject::Create("g")->AddComponent<FixedOnly>();
  // A behaviour that overrides no hook must add nothing to the journal.
  GameObject::Create("h")->AddComponent<Behaviour>();
  Frame();  // 1/60 s: no fixed step yet
  // Passes rank above creation order: both Starts come before a.Update although "a" is the oldest
  // object, and c.LateUpdate comes last although "c" is older than "d" and "e".
  EXPECT_EQ(journal, (Journal{"b.Start", "d.Start", "a.Update", "e.Update", "spawned.Update", "c.LateUpdate"}));
  journal.clear();
  Frame();
  // By the second frame a fixed step is due and runs ahead of the updates. The Starts are used up
  // and do not return.
  EXPECT_EQ(journal, (Journal{"g.FixedUpdate", "a.Update", "e.Update", "spawned.Update", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, ChildrenFollowTheirParentsActiveState) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c");
  child->transform.SetParent(&parent->transform);
  child->AddComponent<Recorder>("c");
  // Switching the parent off disables the child's components but leaves the child's own flag
  // alone, so activeSelf() stays true while activeInHierarchy() turns false.
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  parent->SetActive(true);
  // Awake is not repeated when the parent returns, and Start is absent because no frame has run.
  EXPECT_EQ(journal, (Journal{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
}

// A template's components wake only after the whole tree exists, so Awake sees siblings
// and children that the builder added after it.
class NeedsSibling : public Behaviour {
 public:
  void Awake() override {
    sawSibling = GetComponent<Recorder>() != nullptr;
    sawChild = gameObject()->transform.childCount() == 1;
  }
  // Both begin false, so an Awake that never ran fails the test just like one that ran too early.
  bool sawSibling = false, sawChild = false;
};

TEST_F(LifecycleTest, InstantiateWakesTheTreeAfterBuildingAndPlacesIt) {
  // NeedsSibling is added first on purpose of the check: if AddComponent woke it at once, as it
  // does outside a builder, neither the sibling nor the child would exist yet.
  Prefab prefab{"Thing", [](GameObject& root) {
                  root.AddComponent<NeedsSibling>();
                  root.AddComponent<Recorder>("root");
                  GameObject* child = GameObject::Create("Child");
                  child->AddComponent<Recorder>("child");
                  child->transform.SetParent(&root.transform, false);
                  child->transform.SetLocalPosition({1, 0, 0});
                }};
  GameObject* parent = GameObject::Create("Parent");
  parent->transform.SetPosition({10, 0, 0});
  // The position is in world space although a parent is given. The parent stands at x = 10, yet
  // the root is expected at (2, 3) and not at (12, 3).
  GameObject* made = Instantiate(prefab, {2, 3, 0}, Quaternion::AngleZ(90), &parent->transform);
  auto* n = made->GetComponent<NeedsSibling>();
  EXPECT_TRUE(n->sawSibling);
  EXPECT_TRUE(n->sawChild);
  EXPECT_EQ(made->name, "Thing");
  EXPECT_EQ(made->parent(), parent);
  // The root's hooks come before the child's, and each component is enabled straight after its own
  // Awake.
  EXPECT_EQ(journal, (Journal{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
  Vector3 p = made->transform.position();
  EXPECT_NEAR(p.x, 2, 1e-5);
  EXPECT_NEAR(p.y, 3, 1e-5);
  // The child at local x = 1 under a root turned by 90° sits one unit above it.
  Vector3 c = made->transform.GetChild(0)->position();
  EXPECT_NEAR(c.x, 2, 1e-5);
  EXPECT_NEAR(c.y, 4, 1e-5);
}

TEST_F(LifecycleTest, RefsOfComponentsAndDelayedDestroy) {
  GameObject* go = GameObject::Create("a");
  Ref<Recorder> r = go->AddComponent<Recorder>();
  Destroy(go, 0.5f);  // 30 frames of 1/60 s
  // 29 frames make about 0.483 s, just short of the delay, so the reference must still hold. The
  // next frame reaches 0.5 s.
  Frames(29);
  EXPECT_TRUE(r);
  Frame();
  EXPECT_FALSE(r);

  GameObject* other = GameObject::Create("b");
  Ref<GameObject> ref = other;
  // No frame follows, so the reference has to read empty as soon as the call returns.
  DestroyImmediate(other);
  EXPECT_FALSE(ref);
}

// Adding a component while the object is being destroyed must not leave the new component
// in the frame's lists after its object is freed.
class AddsInOnDestroy : public Behaviour {
 public:
  void OnDestroy() override { gameObject()->AddComponent<Recorder>("late"); }
};

TEST_F(LifecycleTest, ComponentAddedDuringDestructionGoesWithTheObject) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<AddsInOnDestroy>();
  Frame();
  Destroy(go);
  // The first frame carries out the destruction. The other two would write "late.Update" if the
  // late component were still listed.
  Frames(3);
  EXPECT_TRUE(std::find(journal.begin(), journal.end(), "late.Update") == journal.end());
  EXPECT_TRUE(FindObjectsOfType<Recorder>().empty());
}

// Destroys its own object at once from the middle of that object's lifecycle.
class DestroysItsObjectOnDisable : public Behaviour {
 public:
  // Destruction is entered again from within itself: removing the component calls this hook, which
  // then destroys the object that holds the component.
  void OnDisable() override { DestroyImmediate(gameObject()); }
};
class DestroysItsObjectInARoutine : public Behaviour {
 public:
  void Start() override { StartCoroutine(Run(gameObject())); }
  // Static, with the object passed as a parameter, so the coroutine keeps its own copy of the
  // pointer and never reads a behaviour that is already destroyed.
  static Routine Run(GameObject* self) {
    co_await NextFrame{};
    DestroyImmediate(self);
    // The routine waits once more after its object is gone. The entry below is in no expected
    // list, so resuming here fails the test.
    co_await NextFrame{};
    journal.push_back("resumed after its object was destroyed");
  }
};

TEST_F(LifecycleTest, AHookOrBuilderThatDestroysAnObjectAtOnceLeavesNothingBehind) {
  struct Case {
    const char* name;
    std::function<Ref<GameObject>()> make;  // returns the object that must be gone
    // Covers everything written by make and by the three frames after it.
    Journal expected;
  };
  const Case cases[] = {
      {"a component destroyed at once destroys its object from OnDisable",
       [] {
         GameObject* go = GameObject::Create("a");
         go->AddComponent<Recorder>();
         auto* doomed = go->AddComponent<DestroysItsObjectOnDisable>();
         Ref<GameObject> ref = go;
         // Only the component is asked to go, but its OnDisable takes the whole object along. The
         // Recorder beside it must still get OnDisable and OnDestroy exactly once.
         DestroyImmediate(doomed);
         return ref;
       },
       {"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnDestroy"}},
      {"a template builder destroys a child it made before the tree wakes",
       [] {
         // Filled by the builder through its reference capture while Instantiate runs, then
         // returned after the child is already gone.
         Ref<GameObject> child;
         Prefab prefab{"Thing", [&child](GameObject& root) {
                         root.AddComponent<Recorder>("root");
                         GameObject* c = GameObject::Create("Child");
                         c->AddComponent<Recorder>("child");
                         c->transform.SetParent(&root.transform, false);
                         child = c;
                         // The child is destroyed before it ever woke, so it leaves no entries at
                         // all, not even OnDisable or OnDestroy.
                         DestroyImmediate(c);
                       }};
         EXPECT_TRUE(Instantiate(prefab));
         return child;
       },
       {"root.Awake", "root.OnEnable", "root.Start", "root.Update", "root.Update", "root.Update"}},
      {"a routine destroys its own object and waits again",
       [] {
         GameObject* go = GameObject::Create("a");
         go->AddComponent<Recorder>();
         go->AddComponent<DestroysItsObjectInARoutine>();
         // Nothing is destroyed yet. Frame 1 starts the routine, frame 2 updates and then resumes
         // it to destroy the object, and so two Updates come before OnDisable.
         return Ref<GameObject>(go);
       },
       {"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.Update", "r.OnDisable", "r.OnDestroy"}},
  };
  for (const Case& c : cases) {
    journal.clear();
    Ref<GameObject> gone = c.make();
    Frames(3);
    EXPECT_FALSE(gone) << c.name;
    EXPECT_EQ(journal, c.expected) << c.name;
    // A reference to the live list, which shrinks with each DestroyImmediate and so ends the loop.
    // Survivors, such as the root of the template case, would otherwise write into the next case's
    // journal.
    const auto& roots = SceneManager::GetActiveScene().rootObjects();
    while (!roots.empty()) DestroyImmediate(roots.back().get());
  }
}

TEST_F(LifecycleTest, LookupsByTagAndType) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  GameObject* hidden = GameObject::Create("hidden");
  a->tag = b->tag = hidden->tag = "Ball";
  hidden->SetActive(false);
  a->AddComponent<Recorder>();
  hidden->AddComponent<Recorder>();
  // Matches come in creation order, and the inactive object is left out although it has the same
  // tag.
  EXPECT_EQ(FindGameObjectsWithTag("Ball"), (std::vector<GameObject*>{a, b}));
  EXPECT_EQ(FindWithTag("Ball"), a);
  EXPECT_EQ(FindWithTag("Obstacle"), nullptr);
  // Two Recorders exist, but the one on the inactive object is not counted.
  EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
  EXPECT_EQ(Find("b"), b);
}

TEST_F(LifecycleTest, TransformParentingKeepsOrDropsTheWorldPlacement) {
  GameObject* parent = GameObject::Create("p");
  parent->transform.SetPosition({5, 0, 0});
  parent->transform.SetRotation(Quaternion::AngleZ(90));
  parent->transform.SetLocalScale({2, 2, 1});

  // Worked through for the dropped case: (1, 1) doubles to (2, 2), turns to (-2, 2) and moves by
  // (5, 0) to (3, 2).
  struct Case {
    bool stays;
    Vector3 world;
    Vector3 right;  // the child's local x axis in world space
  };
  // Kept: the child stays where it was, unturned. Dropped: its local (1, 1) is scaled by 2,
  // turned by 90° and moved by the parent, and its x axis turns with the parent.
  for (const Case& c : {Case{true, {1, 1, 0}, {1, 0, 0}}, Case{false, {5 - 2, 2, 0}, {0, 1, 0}}}) {
    GameObject* child = GameObject::Create("c");
    // Without a parent, local and world position are the same, so this one value serves as the
    // place to keep or as the local offset to reuse.
    child->transform.SetPosition({1, 1, 0});
    child->transform.SetParent(&parent->transform, c.stays);
    Vector3 w = child->transform.position();
    EXPECT_NEAR(w.x, c.world.x, 1e-5) << "stays=" << c.stays;
    EXPECT_NEAR(w.y, c.world.y, 1e-5) << "stays=" << c.stays;
    Vector3 right = child->transform.right();
    EXPECT_NEAR(right.x, c.right.x, 1e-5) << "stays=" << c.stays;
    EXPECT_NEAR(right.y, c.right.y, 1e-5) << "stays=" << c.stays;
  }
}

}  // namespace
