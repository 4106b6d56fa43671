// Stroke segments that share fixtures behave as the separate boxes would: rays hit where the
// boxes are and name the box hit, the body weighs what the boxes weigh, bends are not merged
// across, and contacts are reported per box. The reference is a bare Box2D world holding the
// separate boxes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/detail/fixture_group.h"
#include "engine/physics/detail/physics_backend.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

constexpr float kTolerance = PhysicsWorld::kMergeTolerance;
constexpr float kThickness = 0.1f;

std::vector<Vector2> Line(Vector2 from, Vector2 to, int n) {
  std::vector<Vector2> p;
  for (int i = 0; i < n; ++i) p.push_back(Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(n - 1)));
  return p;
}

// A slow arc of the given radius, starting at `from` heading right, turning left.
std::vector<Vector2> Arc(Vector2 from, float radius, float angle, int n) {
  std::vector<Vector2> p;
  for (int i = 0; i < n; ++i) {
    const float a = angle * static_cast<float>(i) / static_cast<float>(n - 1);
    p.push_back(from + Vector2{radius * std::sin(a), radius - radius * std::cos(a)});
  }
  return p;
}

std::vector<Vector2> Wave(Vector2 from, float length, float amplitude, float waves, int n) {
  std::vector<Vector2> p;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    p.push_back(from + Vector2{length * t, amplitude * std::sin(6.2831853f * waves * t)});
  }
  return p;
}

std::vector<Vector2> Join(std::vector<Vector2> a, const std::vector<Vector2>& b) {
  a.insert(a.end(), b.begin() + 1, b.end());
  return a;
}

struct Stroke {
  GameObject* object;
  std::vector<BoxCollider2D*> segments;
  RigidBody2D* body;
};

// A stroke as the drawing step leaves it: a segment child per pair of points, switched on
// at the end, then a body with automatic mass.
Stroke MakeStroke(const std::vector<Vector2>& points, RigidbodyType2D type = RigidbodyType2D::Dynamic) {
  Stroke s{GameObject::Create("Line"), {}, nullptr};
  for (size_t i = 1; i < points.size(); ++i) {
    const Vector2 a = points[i - 1], b = points[i];
    GameObject* seg = GameObject::Create("Collider");
    seg->transform.SetPosition(Vector3((a + b) / 2));
    seg->transform.SetRotation(Quaternion::FromToX(b - a));
    seg->transform.SetParent(&s.object->transform, true);
    auto* box = seg->AddComponent<BoxCollider2D>();
    box->SetEnabled(false);
    box->SetSize({(b - a).Magnitude(), kThickness});
    s.segments.push_back(box);
  }
  for (BoxCollider2D* box : s.segments) box->SetEnabled(true);
  s.body = s.object->AddComponent<RigidBody2D>();
  s.body->SetBodyType(type);
  s.body->SetUseAutoMass(true);
  PhysicsWorld::GetOrAdd().Flush();
  return s;
}

// The separate boxes of `points` on one body of a bare world, at density 1.
b2Body* SeparateBoxes(b2World& world, const std::vector<Vector2>& points, b2BodyType type = b2_staticBody) {
  b2BodyDef def;
  def.type = type;
  b2Body* body = world.CreateBody(&def);
  for (size_t i = 1; i < points.size(); ++i) {
    const Vector2 a = points[i - 1], b = points[i], d = b - a, m = (a + b) / 2;
    b2PolygonShape box;
    box.SetAsBox(d.Magnitude() / 2, kThickness / 2, b2Vec2(m.x, m.y), std::atan2(d.y, d.x));
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = 1;
    body->CreateFixture(&fd);
  }
  return body;
}

struct ClosestHit : b2RayCastCallback {
  bool hit = false;
  b2Vec2 point;
  float fraction = 1;
  float ReportFixture(b2Fixture*, const b2Vec2& p, const b2Vec2&, float f) override {
    hit = true;
    point = p;
    fraction = f;
    return f;
  }
};

float BoxDistance(Vector2 p, const BoxCollider2D& box) {
  const Transform& t = box.transform();
  const Vector2 c = Vector2(t.position()), x = Vector2(t.right()), y = Vector2(t.up());
  const float along = std::max(std::abs(Vector2::Dot(p - c, x)) - box.size().x / 2, 0.0f);
  const float across = std::max(std::abs(Vector2::Dot(p - c, y)) - box.size().y / 2, 0.0f);
  return std::sqrt(along * along + across * across);
}

float UnionDistance(Vector2 p, const Stroke& s) {
  float d = 1e9f;
  for (const BoxCollider2D* box : s.segments) d = std::min(d, BoxDistance(p, *box));
  return d;
}

// Which colliders each Box2D fixture of the body stands for, in segment order.
std::vector<std::vector<int>> FixtureMembers(const Stroke& s) {
  std::map<const Collider2D*, int> index;
  for (size_t i = 0; i < s.segments.size(); ++i) index[s.segments[i]] = static_cast<int>(i);
  std::vector<std::vector<int>> out;
  for (b2Fixture* f = Box2DBody(*s.body)->GetFixtureList(); f; f = f->GetNext()) {
    std::vector<int> members;
    if (FixtureGroup* g = GroupOf(f))
      for (Collider2D* c : g->members) members.push_back(index.at(c));
    else
      members.push_back(index.at(ColliderOf(f)));
    out.push_back(members);
  }
  return out;
}

class SharedFixtureTest : public nimbrel::testing::EngineTest {
 protected:
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engineInstance->RunFrame(0.02f);
  }
};

struct Shape {
  const char* name;
  std::vector<Vector2> points;
};

const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {"straight, slow", Line({-2, 0.2f}, {2, -0.3f}, 400)},
      {"gentle arc", Arc({-2, -0.5f}, 3, 1.2f, 300)},
      {"waves", Wave({-2.5f, 0}, 5, 0.3f, 2, 500)},
  };
  return shapes;
}

TEST_F(SharedFixtureTest, RaysHitWhereTheSeparateBoxesAreAndNameTheBoxHit) {
  for (const Shape& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    Stroke s = MakeStroke(shape.points, RigidbodyType2D::Static);
    ASSERT_LT(PhysicsWorld::GetOrAdd().fixtureCount(), static_cast<int>(s.segments.size()) / 4) << "boxes merge";
    b2World bare(b2Vec2(0, 0));
    SeparateBoxes(bare, shape.points);
    // Rays across the stroke from both sides, slanted various ways, every few hundredths.
    int rays = 0;
    for (size_t i = 3; i + 4 < shape.points.size(); i += 3) {
      const Vector2 a = shape.points[i], b = shape.points[i + 1];
      const Vector2 along = (b - a).Normalized(), normal{-along.y, along.x};
      for (float side : {1.0f, -1.0f})
        for (float slant : {-0.5f, 0.0f, 0.7f}) {
          // Aimed inside a segment: a ray along the line between two separate boxes can slip
          // through both.
          const Vector2 dir = (normal * -side + along * slant).Normalized();
          const Vector2 origin = Vector2::Lerp(a, b, 0.37f) - dir * 0.5f;
          RaycastHit2D ours = Physics2D::Raycast(origin, dir, 1.0f);
          ClosestHit theirs;
          bare.RayCast(&theirs, b2Vec2(origin.x, origin.y), b2Vec2(origin.x + dir.x, origin.y + dir.y));
          ASSERT_TRUE(ours && theirs.hit) << "ray " << rays;
          ++rays;
          // Where it hits lies on the boxes, to within the tolerance, and a ray never gets
          // deeper in than that.
          EXPECT_LE(UnionDistance(ours.point, s), kTolerance * 1.01f) << "ray " << rays;
          EXPECT_LE(ours.distance, theirs.fraction + 1.5f * kTolerance) << "ray " << rays;
          // The collider named is a box of the stroke at the hit.
          auto* box = dynamic_cast<BoxCollider2D*>(ours.collider);
          ASSERT_NE(box, nullptr);
          EXPECT_EQ(box->gameObject()->parent(), s.object);
          EXPECT_LE(BoxDistance(ours.point, *box), kTolerance * 1.01f) << "ray " << rays;
        }
    }
    // A ray that starts inside a box hits that box at once.
    const Vector2 inside = (shape.points[100] + shape.points[101]) / 2;
    RaycastHit2D start = Physics2D::Raycast(inside, {1, 0}, 1);
    ASSERT_TRUE(start);
    EXPECT_EQ(start.distance, 0);
    EXPECT_EQ(start.collider, s.segments[100]);
    DestroyImmediate(s.object);
  }
}

TEST_F(SharedFixtureTest, TheBodyWeighsWhatItsSeparateBoxesWeigh) {
  struct Case {
    const char* name;
    std::vector<Vector2> points;
    float mass;  // 0: automatic
  };
  const Case cases[] = {
      {"straight", Line({-2, 1}, {1, 1.5f}, 300), 0},
      {"arc", Arc({-1, 0}, 1.5f, 1.4f, 400), 0},
      {"bend", Join(Line({0, 0}, {1, 0}, 40), Line({1, 0}, {1.3f, 0.9f}, 40)), 0},
      {"waves, mass set", Wave({-2, 2}, 4, 0.4f, 1.5f, 500), 2.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stroke s = MakeStroke(c.points);
    if (c.mass > 0) {
      s.body->SetUseAutoMass(false);
      s.body->SetMass(c.mass);
    }
    PhysicsWorld::GetOrAdd().Flush();
    ASSERT_LT(PhysicsWorld::GetOrAdd().fixtureCount(), static_cast<int>(s.segments.size()) / 4);
    b2World bare(b2Vec2(0, 0));
    b2MassData want;
    SeparateBoxes(bare, c.points, b2_dynamicBody)->GetMassData(&want);
    if (c.mass > 0) {
      // A set mass scales the inertia about the centre, as a denser material would.
      const float cc = b2Dot(want.center, want.center);
      want.I = (want.I - want.mass * cc) * (c.mass / want.mass) + c.mass * cc;
      want.mass = c.mass;
    }
    b2MassData got;
    Box2DBody(*s.body)->GetMassData(&got);
    EXPECT_NEAR(got.mass, want.mass, 1e-5f * want.mass);
    EXPECT_NEAR(s.body->mass(), want.mass, 1e-5f * want.mass);
    EXPECT_NEAR(got.center.x, want.center.x, 1e-5f);
    EXPECT_NEAR(got.center.y, want.center.y, 1e-5f);
    // Both about the body's origin.
    EXPECT_NEAR(got.I, want.I, 1e-4f * want.I);
    const float aboutCentre = want.I - want.mass * b2Dot(want.center, want.center);
    EXPECT_NEAR(got.I - got.mass * b2Dot(got.center, got.center), aboutCentre, 1e-3f * aboutCentre);
    DestroyImmediate(s.object);
  }
}

TEST_F(SharedFixtureTest, NoFixtureReachesAcrossABendOrAGap) {
  struct Case {
    const char* name;
    std::vector<Vector2> points;
    int breakAt;  // the first segment after the bend
  };
  const Case cases[] = {
      {"right angle", Join(Line({0, 0}, {1, 0}, 40), Line({1, 0}, {1, 1}, 40)), 39},
      {"ten degrees", Join(Line({0, 0}, {1, 0}, 40), Line({1, 0}, {1 + std::cos(0.17f), std::sin(0.17f)}, 40)), 39},
      {"reversal", Join(Line({0, 0}, {1, 0}, 40), Line({1, 0}, {0.2f, 0.01f}, 40)), 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stroke s = MakeStroke(c.points);
    const auto fixtures = FixtureMembers(s);
    EXPECT_LE(fixtures.size(), 6u) << "both legs merge";
    for (const auto& members : fixtures) {
      EXPECT_FALSE(members.front() < c.breakAt && members.back() >= c.breakAt);
      for (size_t i = 1; i < members.size(); ++i) EXPECT_EQ(members[i], members[i - 1] + 1) << "in order";
    }
    DestroyImmediate(s.object);
  }
}

// Counts contact callbacks on the object it sits on.
class Counter : public Behaviour {
 public:
  std::map<std::string, int> calls;
  std::vector<const Collider2D*> stayedWith, enteredWith;
  std::vector<Vector2> enterPoints;
  GameObject* lastOther = nullptr;
  void OnCollisionEnter2D(const Collision2D& c) override {
    ++calls["enter"];
    enteredWith.push_back(c.collider);
    lastOther = c.gameObject;
    if (c.contactCount > 0) enterPoints.push_back(c.contacts[0].point);
  }
  void OnCollisionStay2D(const Collision2D& c) override {
    ++calls["stay"];
    stayedWith.push_back(c.collider);
  }
  void OnCollisionExit2D(const Collision2D&) override { ++calls["exit"]; }
  void OnTriggerEnter2D(Collider2D&) override { ++calls["trigger enter"]; }
  void OnTriggerExit2D(Collider2D&) override { ++calls["trigger exit"]; }
};

// A stroke lying still on a belt-like listener gets one stay per touching box each step, as
// separate boxes do: the conveyor pushes per contact.
TEST_F(SharedFixtureTest, AListenerUnderAStrokeHearsEachTouchingBox) {
  GameObject* ground = GameObject::Create("Ground");
  ground->transform.SetPosition({0, -0.5f});
  ground->AddComponent<BoxCollider2D>()->SetSize({3, 1});
  auto* counter = ground->AddComponent<Counter>();
  const std::vector<Vector2> points = Line({-2, 0.06f}, {2, 0.06f}, 200);
  Stroke s = MakeStroke(points);
  ASSERT_LT(PhysicsWorld::GetOrAdd().fixtureCount(), 10);
  Steps(60);  // it settles on the ground
  // Separate boxes in a bare world, at the stroke's pose, over the same ground.
  b2World bare(b2Vec2(0, -9.81f));
  b2Body* boxes = SeparateBoxes(bare, points, b2_dynamicBody);
  const b2Body* body = Box2DBody(*s.body);
  boxes->SetTransform(body->GetPosition(), body->GetAngle());
  b2BodyDef def;
  def.position.Set(0, -0.5f);
  b2PolygonShape floor;
  floor.SetAsBox(1.5f, 0.5f);
  bare.CreateBody(&def)->CreateFixture(&floor, 0);
  bare.Step(0.02f, 8, 3);
  int touching = 0;
  for (b2Contact* k = bare.GetContactList(); k; k = k->GetNext()) touching += k->IsTouching();
  counter->stayedWith.clear();
  Steps(1);
  const int stays = static_cast<int>(counter->stayedWith.size());
  // Only the boxes over the three-unit ground touch it, each once.
  EXPECT_NEAR(stays, touching, 2);
  EXPECT_NEAR(stays, 150, 3);
  std::vector<const Collider2D*> seen = counter->stayedWith;
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "each box once";
  for (const Collider2D* c : seen) EXPECT_EQ(c->gameObject()->parent(), s.object);
}

TEST_F(SharedFixtureTest, ABallLandingOnAStrokeMeetsTheBoxUnderIt) {
  Stroke s = MakeStroke(Line({-2, 0.06f}, {2, 0.06f}, 200), RigidbodyType2D::Static);
  GameObject* ball = GameObject::Create("Ball");
  ball->transform.SetPosition({0.73f, 1});
  ball->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
  ball->AddComponent<RigidBody2D>();
  auto* counter = ball->AddComponent<Counter>();
  Steps(50);
  ASSERT_GE(counter->calls["enter"], 1);
  EXPECT_EQ(counter->lastOther, s.object) << "the other object is the stroke";
  for (size_t i = 0; i < counter->enteredWith.size(); ++i) {
    auto* box = dynamic_cast<const BoxCollider2D*>(counter->enteredWith[i]);
    ASSERT_NE(box, nullptr);
    EXPECT_LE(BoxDistance(counter->enterPoints[i], *box), 0.02f) << "the box named is at the contact";
  }
  // Rolling away ends every contact it began.
  ball->GetComponent<RigidBody2D>()->SetVelocity({6, 0});
  Steps(80);
  EXPECT_EQ(counter->calls["exit"], counter->calls["enter"]);
}

TEST_F(SharedFixtureTest, AStrokeFallingThroughATriggerEntersAndLeavesIt) {
  GameObject* area = GameObject::Create("Area");
  area->transform.SetPosition({0, -2});
  auto* box = area->AddComponent<BoxCollider2D>();
  box->SetSize({1, 0.5f});
  box->SetTrigger(true);
  auto* counter = area->AddComponent<Counter>();
  Stroke s = MakeStroke(Line({-1, 0}, {1, 0}, 200));
  Steps(120);
  EXPECT_GT(counter->calls["trigger enter"], 50) << "the boxes over the area enter, one by one";
  EXPECT_EQ(counter->calls["trigger exit"], counter->calls["trigger enter"]);
  EXPECT_EQ(counter->calls["enter"], 0);
}

TEST_F(SharedFixtureTest, ABoxSwitchedOffLeavesTheOthersMergedAndTheBodyLighter) {
  const std::vector<Vector2> points = Line({-2, 1}, {2, 1}, 200);
  Stroke s = MakeStroke(points, RigidbodyType2D::Static);
  const float before = s.body->mass();
  s.segments[100]->SetEnabled(false);
  PhysicsWorld::GetOrAdd().Flush();
  EXPECT_LE(PhysicsWorld::GetOrAdd().fixtureCount(), 4) << "the rest merge again, on both sides of the gap";
  EXPECT_NEAR(s.body->mass(), before * 198 / 199, 1e-4f);
  const Vector2 gap = (points[100] + points[101]) / 2;
  EXPECT_FALSE(Physics2D::Raycast(gap + Vector2{0, 0.5f}, {0, -1}, 1)) << "the box switched off is not hit";
  RaycastHit2D next = Physics2D::Raycast((points[102] + points[103]) / 2 + Vector2{0, 0.5f}, {0, -1}, 1);
  ASSERT_TRUE(next);
  EXPECT_EQ(next.collider, s.segments[102]);
}

}  // namespace
