// Physics2D::Raycast on the real world: the closest enabled collider along the ray.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

// Builds small scenes along the x axis and casts rays through them, comparing distance, point,
// normal and owner with values worked out by hand from the shapes' faces. A table covers which
// collider wins, then one wall is toggled and destroyed between queries. The other tests cover
// circles, polygons, bodies and invalid rays. No test here runs a frame, so a query must see
// colliders that were only just created or changed.
class RaycastTest : public nimbrel::testing::EngineTest {};

// The box is centred on (x, 0) and 4 high, so it spans y from -2 to 2, and a ray along y = 0 meets
// its face half a width before x. For x = 2 that is 1.75. The collider is returned so a caller can
// make it a trigger or disable it.
BoxCollider2D* Wall(const char* name, float x, float width = 0.5f) {
  GameObject* go = GameObject::Create(name);
  go->transform.SetPosition({x, 0});
  auto* box = go->AddComponent<BoxCollider2D>();
  box->SetSize({width, 4});
  return box;
}

TEST_F(RaycastTest, ReturnsTheClosestEnabledColliderOrNothing) {
  struct Case {
    const char* name;
    Vector2 origin, direction;
    float distance;
    const char* expected;  // object name, or nullptr for no hit
    float expectedDistance;
  };
  // Walls at x = 2 ("near"), 4 ("far", made in between "near" and "mid" so creation order
  // is not distance order), 6 ("trigger"), 8 ("off", disabled), 10 ("ignored" layer).
  BoxCollider2D* nearWall = Wall("near", 2);
  Wall("far", 4);
  Wall("trigger", 6)->SetTrigger(true);
  Wall("off", 8)->SetEnabled(false);
  GameObject* ignored = Wall("ignored", 10)->gameObject();
  ignored->layer = LayerMask::NameToLayer("Ignore Raycast");
  // Expected distances run from origin to face in world units, whatever the length of direction.
  // From x = 20 going left, the ray passes the ignored wall at 10 and the disabled one at 8, then
  // meets the trigger's right face at 6.25, giving 13.75.
  const Case cases[] = {
      {"closest of several", {0, 0}, {1, 0}, 20, "near", 1.75f},
      {"direction need not be unit", {0, 0}, {5, 0}, 20, "near", 1.75f},
      {"from the other side", {20, 1}, {-1, 0}, 20, "trigger", 13.75f},
      {"too short", {0, 0}, {1, 0}, 1.7f, nullptr, 0},
      {"past the near wall", {3, 0}, {1, 0}, 20, "far", 0.75f},
      {"triggers are hit", {5, 0}, {1, 0}, 20, "trigger", 0.75f},
      {"disabled and ignored are not", {7, 0}, {1, 0}, 20, nullptr, 0},
      {"starting inside", {2.1f, 0}, {1, 0}, 20, "near", 0},
      {"nothing there", {0, 5}, {1, 0}, 20, nullptr, 0},
      {"unlimited length", {0, 0}, {1, 0}, std::numeric_limits<float>::infinity(), "near", 1.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit2D hit = Physics2D::Raycast(c.origin, c.direction, c.distance);
    if (!c.expected) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject()->name, c.expected);
    EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-4f);
    // A ray starting inside a collider reports distance 0, and only the collider and distance are
    // checked for it, not the point or normal.
    if (c.expectedDistance > 0) {
      EXPECT_NEAR(hit.point.x, c.origin.x + c.expectedDistance * (c.direction.x > 0 ? 1 : -1), 1e-4f);
      EXPECT_EQ(hit.normal, (Vector2{c.direction.x > 0 ? -1.0f : 1.0f, 0}));
    }
  }

  // Switching colliders off and on takes effect for the very next query.
  nearWall->SetEnabled(false);
  EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 20).collider->gameObject()->name, "far");
  nearWall->SetEnabled(true);
  EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 20).collider->gameObject()->name, "near");
  DestroyImmediate(nearWall->gameObject());
  EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 20).collider->gameObject()->name, "far");
}

TEST_F(RaycastTest, HitsAnyShapeAndReportsItsBody) {
  GameObject* ball = GameObject::Create("ball");
  ball->transform.SetPosition({0, 3});
  ball->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
  auto* body = ball->AddComponent<RigidBody2D>();
  GameObject* ramp = GameObject::Create("ramp");
  ramp->AddComponent<PolygonCollider2D>()->SetPoints({{2, -1}, {4, -1}, {4, 1}});
  // The circle's lowest point is 3 - 0.5 = 2.5 above the origin.
  RaycastHit2D hit = Physics2D::Raycast({0, 0}, {0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.rigidbody(), body);
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
  hit = Physics2D::Raycast({3, 5}, {0, -1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject(), ramp);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);  // the slope through (2, -1) and (4, 1)
  EXPECT_EQ(hit.rigidbody(), nullptr);
}

TEST_F(RaycastTest, BadRaysLogAndMissInsteadOfCrashing) {
  Wall("wall", 2);
  // The wall gives the negative-length ray something to hit, so a miss there comes from the
  // rejection. Each of the three bad rays must log exactly one error.
  LogCapture log;
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 10));
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, -1));
  EXPECT_FALSE(Physics2D::Raycast({std::numeric_limits<float>::quiet_NaN(), 0}, {1, 0}, 10));
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
  EXPECT_TRUE(log.Contains("Physics2D.Raycast: bad ray", LogLevel::Error));
}

}  // namespace
