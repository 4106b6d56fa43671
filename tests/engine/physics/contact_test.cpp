// Contact and trigger callbacks, delivered after each step to the behaviours on the
// collider's object and on its body's object.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/detail/physics_backend.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

// Logs each callback as a kind, a step number and the other object's name, so that the tests can
// check order and timing after the frames have run. Tests put one on a collider's object, on a
// body's object or on both, then count entries by kind. The last enter payload is kept as well,
// and an optional hook lets a test change the world from inside the callback.
class Recorder : public Behaviour {
 public:
  struct Entry {
    std::string kind;
    int step;
    std::string other;
  };
  std::vector<Entry> log;
  Collision2D lastEnter;
  std::function<void(Recorder&, const Collision2D&)> onEnter;

  int Count(const std::string& kind) const {
    int n = 0;
    // Each comparison adds 0 or 1. The match is on the whole string, so counting "enter" leaves
    // out "trigger enter".
    for (auto& e : log) n += e.kind == kind;
    return n;
  }
  void OnCollisionEnter2D(const Collision2D& c) override {
    Add("enter", c.gameObject->name);
    lastEnter = c;
    // Runs last, once the entry and the payload are stored, because the hook may destroy this very
    // object.
    if (onEnter) onEnter(*this, c);
  }
  void OnCollisionStay2D(const Collision2D& c) override { Add("stay", c.gameObject->name); }
  void OnCollisionExit2D(const Collision2D& c) override { Add("exit", c.gameObject->name); }
  void OnTriggerEnter2D(Collider2D& other) override { Add("trigger enter", other.gameObject()->name); }
  void OnTriggerExit2D(Collider2D& other) override { Add("trigger exit", other.gameObject()->name); }

 private:
  void Add(const char* kind, const std::string& other) {
    // The step is read at delivery, so entries logged during one step's callbacks share a number.
    log.push_back({kind, PhysicsWorld::GetOrAdd().stepCount(), other});
  }
};

// Overrides a hook privately, as a class may; it must still be called.
class PrivateListener : public Behaviour {
 public:
  int hits = 0;

 private:
  void OnCollisionEnter2D(const Collision2D&) override { ++hits; }
};

// The mask is worked out at compile time from the hooks a class overrides: Recorder overrides all
// five, while the collider and body types below override none and must give 0.
static_assert(detail::ContactHooksOf<Recorder>() == ContactHooks::All);
static_assert(detail::ContactHooksOf<PrivateListener>() & ContactHooks::CollisionEnter);
static_assert(detail::ContactHooksOf<BoxCollider2D>() == 0);
static_assert(detail::ContactHooksOf<RigidBody2D>() == 0);

class ContactTest : public nimbrel::testing::EngineTest {
 protected:
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engineInstance->RunFrame(0.02f);
  }
  // With its centre at -0.5 and a height of 1, the top face lies at y = 0, spanning x from -5 to
  // 5. It has no rigid body, so payloads about it carry a null rigidbody.
  GameObject* Ground() {
    GameObject* go = GameObject::Create("Ground");
    go->transform.SetPosition({0, -0.5f});
    go->AddComponent<BoxCollider2D>()->SetSize({10, 1});
    return go;
  }
  // The radius is 0.25, so a ball created at y = 1 starts with its lowest point 0.75 above the
  // ground. Tests add their listeners afterwards.
  GameObject* Ball(const char* name, Vector2 at) {
    GameObject* go = GameObject::Create(name);
    go->transform.SetPosition(at);
    go->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    go->AddComponent<RigidBody2D>();
    return go;
  }
};

TEST_F(ContactTest, EnterOnceThenStayEveryStepThenExit) {
  Recorder* ground = Ground()->AddComponent<Recorder>();
  GameObject* ballObject = Ball("Ball", {0, 1});
  Recorder* ball = ballObject->AddComponent<Recorder>();
  Steps(100);  // falls, lands, rests (and falls asleep) on the ground

  // Asserted rather than expected, because the lines below read the first log entry.
  ASSERT_EQ(ball->Count("enter"), 1);
  ASSERT_EQ(ground->Count("enter"), 1);
  const int entered = ball->log.front().step;
  EXPECT_GT(entered, 1);
  const int now = PhysicsWorld::GetOrAdd().stepCount();
  // A stay on every step after the one that began the contact, and nothing else.
  EXPECT_EQ(ball->Count("stay"), now - entered);
  EXPECT_EQ(ground->Count("stay"), now - entered);
  // Entry 0 is the enter, so entry i must carry step entered + i. If contact began at step 20,
  // entry 1 is at 21 and entry 2 at 22; a skipped or doubled stay breaks the run even if the total
  // still fits.
  for (size_t i = 1; i < ball->log.size(); ++i) EXPECT_EQ(ball->log[i].step, entered + static_cast<int>(i));
  EXPECT_EQ(ball->Count("exit"), 0);

  // The payload names the other side and where they touch.
  const Collision2D& hit = ball->lastEnter;
  EXPECT_EQ(hit.gameObject->name, "Ground");
  EXPECT_EQ(hit.collider->gameObject()->name, "Ground");
  EXPECT_EQ(hit.rigidbody, nullptr);
  // The "other" fields describe the receiver's own side: here the ball's body, while rigidbody is
  // the ground's and so null.
  EXPECT_EQ(hit.otherRigidbody, ballObject->GetComponent<RigidBody2D>());
  ASSERT_EQ(hit.contactCount, 1);
  EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.02f);
  EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-4f);  // from the ground towards the ball
  EXPECT_EQ(ground->lastEnter.gameObject, ballObject);
  // The same contact seen from the ground has its normal flipped, as each side gets a payload from
  // its own point of view.
  EXPECT_NEAR(ground->lastEnter.contacts[0].normal.y, -1.0f, 1e-4f);

  // Lifted away: one exit on each side, then silence.
  ballObject->transform.SetPosition({0, 3});
  Steps(2);
  EXPECT_EQ(ball->Count("exit"), 1);
  EXPECT_EQ(ground->Count("exit"), 1);
  const size_t logged = ball->log.size();
  Steps(5);
  EXPECT_EQ(ball->log.size(), logged);
}

TEST_F(ContactTest, ListenersAddedLaterOrPrivatelyAreCalled) {
  Ground();
  // The ball's lowest point starts at 0.25, so one step leaves it in the air and the listener is
  // added before the contact begins, but after the body has already been stepped.
  GameObject* ball = Ball("Ball", {0, 0.5f});
  Steps(1);
  auto* late = ball->AddComponent<PrivateListener>();
  Steps(40);
  EXPECT_EQ(late->hits, 1);
}

TEST_F(ContactTest, CompoundBodyReportsToTheChildAndToTheBodyObject) {
  Ground();
  GameObject* stroke = GameObject::Create("Line");
  stroke->transform.SetPosition({0, 0.5f});
  std::vector<Recorder*> children;
  for (int i = 0; i < 3; ++i) {
    GameObject* seg = GameObject::Create("Collider");
    seg->transform.SetParent(&stroke->transform, false);
    // The centres are at x = -0.5, 0 and 0.5 and each box is 0.5 wide, so the three lie end to end
    // and land flat together.
    seg->transform.SetLocalPosition({i * 0.5f - 0.5f, 0, 0});
    seg->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.1f});
    children.push_back(seg->AddComponent<Recorder>());
  }
  Recorder* whole = stroke->AddComponent<Recorder>();
  stroke->AddComponent<RigidBody2D>()->SetUseAutoMass(true);
  Steps(40);
  // Each segment touches the ground once; the stroke object hears about all three.
  for (Recorder* r : children) EXPECT_EQ(r->Count("enter"), 1);
  EXPECT_EQ(whole->Count("enter"), 3);
  EXPECT_EQ(whole->lastEnter.gameObject->name, "Ground");
  // The stroke object has no collider of its own; the payload names the child's collider that
  // touched.
  EXPECT_EQ(whole->lastEnter.otherCollider->gameObject()->name, "Collider");
}

// The zone covers y from -0.5 to 0.5 and the ball starts with its lowest point at 0.75, so it
// begins outside and the enter has to come from falling in.
TEST_F(ContactTest, TriggersReportEnterAndExitAndPushNothing) {
  GameObject* zone = GameObject::Create("Zone");
  zone->transform.SetPosition({0, 0});
  auto* box = zone->AddComponent<BoxCollider2D>();
  box->SetSize({4, 1});
  box->SetTrigger(true);
  Recorder* zoneLog = zone->AddComponent<Recorder>();
  GameObject* ball = Ball("Ball", {0, 1});
  Recorder* ballLog = ball->AddComponent<Recorder>();
  Steps(60);  // falls through the zone
  EXPECT_EQ(ballLog->Count("trigger enter"), 1);
  EXPECT_EQ(zoneLog->Count("trigger enter"), 1);
  EXPECT_EQ(ballLog->Count("trigger exit"), 1);
  EXPECT_EQ(ballLog->Count("enter"), 0);
  EXPECT_EQ(ballLog->log.front().other, "Zone");
  // A ball centred below -1 has its top below -0.75, clear of the zone's lower face, so nothing
  // held it up.
  EXPECT_LT(ball->transform.position().y, -1.0f);
}

TEST_F(ContactTest, BodiesChangedOrDestroyedInTheirOwnCallbacks) {
  struct Case {
    const char* name;
    std::function<void(Recorder&, const Collision2D&)> action;
    // The starting count is 3: ground, A and B. Dropping only A's body still gives 3, since its
    // collider stays in the world as a static one, and a body that is no longer simulated is
    // counted too.
    int bodiesLeft;  // Box2D bodies afterwards: the ground's static one plus survivors
  };
  const Case cases[] = {
      {"destroy own object now", [](Recorder& r, const Collision2D&) { DestroyImmediate(r.gameObject()); }, 2},
      {"destroy own object at frame end", [](Recorder& r, const Collision2D&) { Destroy(r.gameObject()); }, 2},
      {"destroy own body only", [](Recorder& r, const Collision2D&) { DestroyImmediate(r.GetComponent<RigidBody2D>()); }, 3},
      {"destroy the other side", [](Recorder&, const Collision2D& c) { DestroyImmediate(c.gameObject); }, 2},
      {"freeze", [](Recorder& r, const Collision2D&) {
         r.GetComponent<RigidBody2D>()->SetKinematic(true);
         r.GetComponent<RigidBody2D>()->SetSimulated(false);
       }, 3},
      {"add a body to a new object", [](Recorder& r, const Collision2D&) {
         GameObject* extra = GameObject::Create("Extra");
         extra->transform.SetPosition({3, 3});
         extra->AddComponent<CircleCollider2D>();
         extra->AddComponent<RigidBody2D>();
         // Clearing the hook keeps a second landing from creating another Extra, which would upset
         // the expected 4.
         r.onEnter = nullptr;
       }, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* ground = Ground();
    // Two balls land on the ground in the same step, the second on the first's report.
    GameObject* a = Ball("A", {-1, 1});
    GameObject* b = Ball("B", {1, 1});
    Recorder* ra = a->AddComponent<Recorder>();
    Recorder* rb = b->AddComponent<Recorder>();
    (void)rb;
    ra->onEnter = c.action;
    // Refs give null once their object is destroyed, so the cleanup below can skip whatever the
    // action already removed.
    const Ref<GameObject> refs[3] = {ground, a, b};
    Steps(60);
    EXPECT_EQ(Box2DWorld(PhysicsWorld::GetOrAdd()).GetBodyCount(), c.bodiesLeft);
    for (GameObject* o : {refs[0].Get(), refs[1].Get(), refs[2].Get()})
      if (o) DestroyImmediate(o);
    // Extra is made inside the callback and is not among the refs, so it is looked up by name.
    if (GameObject* extra = Find("Extra")) DestroyImmediate(extra);
    Steps(1);
    // Zero here also means that the next case starts from an empty world, which its count relies
    // on.
    EXPECT_EQ(Box2DWorld(PhysicsWorld::GetOrAdd()).GetBodyCount(), 0);
    EXPECT_EQ(PhysicsWorld::GetOrAdd().touchingContactCount(), 0);
  }
}

}  // namespace
