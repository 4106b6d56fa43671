// Compound bodies: colliders on children become fixtures of the nearest body above them,
// placed by the child's transform relative to that body, however the body was put
// together (body first, colliders first, colliders switched on later), and they follow
// their parent once it moves.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/detail/physics_backend.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

class CompoundBodyTest : public nimbrel::testing::EngineTest {
 protected:
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engineInstance->RunFrame(0.02f);
  }
};

struct Segment {
  Vector2 a, b;
};

// A segment child as the drawing step makes it: at the middle, x axis along the segment,
// parented keeping its world placement, with a box of (length, 0.1).
BoxCollider2D* AddSegment(GameObject& stroke, Segment s, bool enabled) {
  GameObject* child = GameObject::Create("Collider");
  child->transform.SetPosition(Vector3((s.a + s.b) / 2));
  child->transform.SetRotation(Quaternion::FromToX(s.b - s.a));
  child->transform.SetParent(&stroke.transform, true);
  auto* box = child->AddComponent<BoxCollider2D>();
  box->SetEnabled(enabled);
  box->SetSize({(s.b - s.a).Magnitude(), 0.1f});
  return box;
}

// The fixture's four corners in world space, in Box2D's order.
std::vector<b2Vec2> WorldCorners(const Collider2D& c) {
  b2Body* body = Box2DBody(*c.attachedRigidbody());
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    if (reinterpret_cast<const Collider2D*>(f->GetUserData().pointer) != &c) continue;
    auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
    std::vector<b2Vec2> out;
    for (int i = 0; i < poly->m_count; ++i) out.push_back(b2Mul(body->GetTransform(), poly->m_vertices[i]));
    return out;
  }
  return {};
}

// Where the corners of the segment's box should be, from the segment's own points.
std::vector<b2Vec2> ExpectedCorners(Segment s, float thickness = 0.1f) {
  const Vector2 d = s.b - s.a;
  const Vector2 r = d.Normalized();
  const Vector2 u{-r.y, r.x};
  const Vector2 m = (s.a + s.b) / 2;
  const float hx = d.Magnitude() / 2, hy = thickness / 2;
  auto at = [&](float x, float y) {
    Vector2 p = m + r * x + u * y;
    return b2Vec2(p.x, p.y);
  };
  return {at(-hx, -hy), at(hx, -hy), at(hx, hy), at(-hx, hy)};
}

void ExpectCorners(const std::vector<b2Vec2>& got, const std::vector<b2Vec2>& want, float tol) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, tol) << "corner " << i;
    EXPECT_NEAR(got[i].y, want[i].y, tol) << "corner " << i;
  }
}

TEST_F(CompoundBodyTest, StrokeSegmentsBecomeFixturesOfOneBodyInPlace) {
  struct Case {
    const char* name;
    Vector2 strokeAt;     // where the stroke object stands
    float strokeTurn;     // and how it is turned
    bool bodyFirst;       // body added before the colliders are switched on
  };
  const Case cases[] = {
      {"stroke at the origin, colliders then body", {0, 0}, 0, false},
      {"moved and turned stroke", {1.5f, -2}, 40, false},
      {"body first, colliders switched on later", {0.5f, 0.5f}, -75, true},
  };
  const std::vector<Segment> segments = {
      {{-2, 0}, {-1.2f, 0.3f}}, {{-1.2f, 0.3f}, {-0.4f, 1.1f}}, {{-0.4f, 1.1f}, {0.1f, 1.05f}},
      {{0.1f, 1.05f}, {0.6f, 0.2f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* stroke = GameObject::Create("Line");
    stroke->transform.SetPosition(c.strokeAt);
    stroke->transform.SetRotation(Quaternion::AngleZ(c.strokeTurn));
    std::vector<BoxCollider2D*> boxes;
    for (const Segment& s : segments) boxes.push_back(AddSegment(*stroke, s, false));
    // While drawn, the stroke takes no part: rays pass through its disabled segments.
    EXPECT_FALSE(Physics2D::Raycast({-3, 0.1f}, {1, 0}, 10));

    RigidBody2D* body = nullptr;
    if (c.bodyFirst) body = stroke->AddComponent<RigidBody2D>();
    for (auto* box : boxes) box->SetEnabled(true);
    if (!c.bodyFirst) body = stroke->AddComponent<RigidBody2D>();
    body->SetUseAutoMass(true);

    float area = 0;
    for (const Segment& s : segments) area += (s.b - s.a).Magnitude() * 0.1f;
    EXPECT_NEAR(body->mass(), area, 1e-5f);
    EXPECT_EQ(body->attachedColliders().size(), segments.size());
    EXPECT_EQ(PhysicsWorld::GetOrAdd().staticColliderCount(), 0);
    EXPECT_EQ(Box2DWorld(PhysicsWorld::GetOrAdd()).GetBodyCount(), 1);
    for (size_t i = 0; i < segments.size(); ++i) {
      EXPECT_EQ(boxes[i]->attachedRigidbody(), body);
      ExpectCorners(WorldCorners(*boxes[i]), ExpectedCorners(segments[i]), 1e-5f);
    }

    // Falling and turning, each child still sits where its fixture is.
    body->SetAngularVelocity(90);
    Steps(20);
    for (auto* box : boxes) {
      const Vector3 childAt = box->transform().position();
      const std::vector<b2Vec2> corners = WorldCorners(*box);
      const b2Vec2 mid = 0.5f * (corners[0] + corners[2]);
      EXPECT_NEAR(childAt.x, mid.x, 1e-4f);
      EXPECT_NEAR(childAt.y, mid.y, 1e-4f);
    }
    DestroyImmediate(stroke);
    EXPECT_EQ(Box2DWorld(PhysicsWorld::GetOrAdd()).GetBodyCount(), 0);
  }
}

TEST_F(CompoundBodyTest, CollidersMoveBetweenStaticAndBodyAsBodiesComeAndGo) {
  GameObject* root = GameObject::Create("Obstacle");
  root->transform.SetPosition({2, 0});
  GameObject* child = GameObject::Create("Part");
  child->transform.SetParent(&root->transform, false);
  child->transform.SetLocalPosition({1, 0, 0});
  auto* box = child->AddComponent<BoxCollider2D>();
  EXPECT_TRUE(Physics2D::Raycast({3, 5}, {0, -1}, 10));
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  EXPECT_EQ(PhysicsWorld::GetOrAdd().staticColliderCount(), 1);

  auto* body = root->AddComponent<RigidBody2D>();
  body->SetKinematic(true);
  RaycastHit2D hit = Physics2D::Raycast({3, 5}, {0, -1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.rigidbody(), body);
  EXPECT_EQ(PhysicsWorld::GetOrAdd().staticColliderCount(), 0);

  // Moving the child under its body moves the fixture; the body stays.
  child->transform.SetLocalPosition({-1, 0, 0});
  Steps(1);
  EXPECT_FALSE(Physics2D::Raycast({3, 5}, {0, -1}, 10));
  EXPECT_TRUE(Physics2D::Raycast({1, 5}, {0, -1}, 10));

  // The body goes: the collider is static again, where it stands.
  DestroyImmediate(body);
  hit = Physics2D::Raycast({1, 5}, {0, -1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.rigidbody(), nullptr);
  EXPECT_EQ(PhysicsWorld::GetOrAdd().staticColliderCount(), 1);

  // A static collider follows its object too.
  root->transform.SetPosition({6, 0});
  Steps(1);
  EXPECT_TRUE(Physics2D::Raycast({5, 5}, {0, -1}, 10));
  // And its shape follows the object's scale.
  child->transform.SetLocalScale({1, 4, 1});
  Steps(1);
  hit = Physics2D::Raycast({5, 5}, {0, -1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);

  // A static collider given to an object with a body joins that body.
  GameObject* carrier = GameObject::Create("Carrier");
  carrier->transform.SetPosition({-5, 0});
  auto* carrierBody = carrier->AddComponent<RigidBody2D>();
  carrierBody->SetKinematic(true);
  GameObject* loose = GameObject::Create("Loose");
  auto* looseBox = loose->AddComponent<BoxCollider2D>();
  Steps(1);
  EXPECT_EQ(looseBox->attachedRigidbody(), nullptr);
  loose->transform.SetParent(&carrier->transform, false);
  Steps(1);
  EXPECT_EQ(looseBox->attachedRigidbody(), carrierBody);
  EXPECT_TRUE(Physics2D::Raycast({-5, 5}, {0, -1}, 10));
  // And leaves it again when taken out.
  loose->transform.SetParent(nullptr, false);
  Steps(1);
  EXPECT_EQ(looseBox->attachedRigidbody(), nullptr);
  EXPECT_TRUE(carrierBody->attachedColliders().empty());
}

TEST_F(CompoundBodyTest, DeactivatingAndReactivatingKeepsTheWorldClean) {
  GameObject* stroke = GameObject::Create("Line");
  for (int i = 0; i < 10; ++i) AddSegment(*stroke, {{i * 0.2f, 0}, {i * 0.2f + 0.2f, 0.05f}}, true);
  auto* body = stroke->AddComponent<RigidBody2D>();
  body->SetUseAutoMass(true);
  Steps(1);
  EXPECT_EQ(body->attachedColliders().size(), 10u);
  stroke->SetActive(false);
  Steps(1);
  EXPECT_EQ(Box2DWorld(PhysicsWorld::GetOrAdd()).GetBodyCount(), 0);
  stroke->SetActive(true);
  Steps(1);
  EXPECT_EQ(Box2DWorld(PhysicsWorld::GetOrAdd()).GetBodyCount(), 1);
  EXPECT_EQ(body->attachedColliders().size(), 10u);
  EXPECT_EQ(PhysicsWorld::GetOrAdd().staticColliderCount(), 0);
}

// Tears down physics from its own OnDestroy: another object, or its own body.
class Saboteur : public Behaviour {
 public:
  Ref<GameObject> victim;
  bool dropOwnBody = false;
  void OnDestroy() override {
    if (GameObject* v = victim.Get()) DestroyImmediate(v);
    if (dropOwnBody)
      if (auto* rb = GetComponentInParent<RigidBody2D>()) DestroyImmediate(rb);
  }
};

TEST_F(CompoundBodyTest, DestroyingFromOnDestroyLeavesNothingBehind) {
  struct Case {
    const char* name;
    bool saboteurOnChild;
    bool dropOwnBody;
    bool killOther;
  };
  const Case cases[] = {
      {"child destroys another body", true, false, true},
      {"child destroys its parent's body", true, true, false},
      {"root destroys both", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* other = GameObject::Create("Other");
    other->transform.SetPosition({0, -1});
    other->AddComponent<BoxCollider2D>();
    other->AddComponent<RigidBody2D>();
    GameObject* stroke = GameObject::Create("Line");
    for (int i = 0; i < 4; ++i) AddSegment(*stroke, {{i * 0.3f, 0}, {i * 0.3f + 0.3f, 0}}, true);
    stroke->AddComponent<RigidBody2D>()->SetUseAutoMass(true);
    GameObject* host = c.saboteurOnChild ? stroke->children().front().get() : stroke;
    auto* sab = host->AddComponent<Saboteur>();
    if (c.killOther) sab->victim = other;
    sab->dropOwnBody = c.dropOwnBody;
    Steps(3);  // they touch
    const Ref<GameObject> otherRef = other;
    DestroyImmediate(stroke);
    if (GameObject* o = otherRef.Get()) DestroyImmediate(o);
    Steps(2);
    EXPECT_EQ(Box2DWorld(PhysicsWorld::GetOrAdd()).GetBodyCount(), 0);
    EXPECT_EQ(PhysicsWorld::GetOrAdd().bodyCount(), 0);
    EXPECT_EQ(PhysicsWorld::GetOrAdd().staticColliderCount(), 0);
    EXPECT_EQ(PhysicsWorld::GetOrAdd().touchingContactCount(), 0);
  }
}

TEST_F(CompoundBodyTest, BadShapesAreRefusedWithALogLineNotACrash) {
  LogCapture log;
  GameObject* go = GameObject::Create("Bad");
  auto* poly = go->AddComponent<PolygonCollider2D>();
  poly->SetPoints({{0, 0}, {1, 0}, {2, 0}});  // collinear
  auto* tiny = GameObject::Create("Tiny")->AddComponent<PolygonCollider2D>();
  tiny->SetPoints({{0, 0}, {0.001f, 0}, {0, 0.001f}});
  auto* many = GameObject::Create("Many")->AddComponent<PolygonCollider2D>();
  many->SetPoints(std::vector<Vector2>(9, Vector2{1, 1}));
  // A zero-length box (two equal points) still gets a thin but valid shape.
  GameObject* stroke = GameObject::Create("Line");
  AddSegment(*stroke, {{1, 1}, {1, 1}}, true);
  stroke->AddComponent<RigidBody2D>()->SetUseAutoMass(true);
  Steps(2);
  EXPECT_FALSE(poly->inWorld());
  EXPECT_FALSE(tiny->inWorld());
  EXPECT_FALSE(many->inWorld());
  EXPECT_GE(log.Count(LogLevel::Error), 3);
  EXPECT_TRUE(log.Contains("enclose no area", LogLevel::Error));
  // A good outline afterwards is accepted.
  poly->SetPoints({{0, 0}, {1, 0}, {1, 1}, {0.5f, 0.5f}, {0, 1}});
  Steps(1);
  EXPECT_TRUE(poly->inWorld());
}

}  // namespace
