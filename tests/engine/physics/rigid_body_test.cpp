// Bodies on the real Box2D world: kinematic and dynamic switching, automatic mass,
// forces, gravity scale and simulation off. One frame of 0.02 s is one physics step.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

// Drives bodies through whole engine frames and compares mass, velocity and pose with closed-form
// results. Ball makes an object with a collider but no body, each test adds and configures the
// body itself, and Steps then advances the simulation. Property changes such as mass or simulation
// off are often checked before another step, while velocities and falls need Steps first. Tests
// that loop over cases destroy their object after each pass so that bodies do not pile up in the
// shared world.
class RigidBodyTest : public nimbrel::testing::EngineTest {
 protected:
  // The 0.02f matters: the expected velocities below are computed from n × 0.02 s.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engineInstance->RunFrame(0.02f);
  }
  // With automatic mass the ball weighs its area, π·radius². Without it, the radius has no effect
  // on the mass.
  GameObject* Ball(Vector2 at, float radius = 0.25f) {
    GameObject* go = GameObject::Create("Ball");
    go->transform.SetPosition(at);
    go->AddComponent<CircleCollider2D>()->SetRadius(radius);
    return go;
  }
};

TEST_F(RigidBodyTest, KinematicBodyStaysPutAndDynamicFalls) {
  GameObject* go = Ball({0, 2});
  auto* body = go->AddComponent<RigidBody2D>();
  body->SetKinematic(true);
  Steps(50);
  EXPECT_EQ(go->transform.position().x, 0.0f);
  EXPECT_EQ(go->transform.position().y, 2.0f);

  // Released: free fall, v = g·t after n steps of semi-implicit Euler.
  body->SetKinematic(false);
  EXPECT_FALSE(body->isKinematic());
  // 25 steps are 0.5 s, so v = -4.905. Semi-implicit Euler drops the ball by 9.81 × 0.02² × (25 ×
  // 26 / 2) ≈ 1.28, which is why a fall of more than 1 is a sound bound.
  Steps(25);
  EXPECT_NEAR(body->velocity().y, -9.81f * 0.5f, 1e-3f);
  EXPECT_LT(go->transform.position().y, 2.0f - 1.0f);
  EXPECT_EQ(body->position().y, go->transform.position().y);

  // A moving body made kinematic stops where it is and does not drift.
  body->SetKinematic(true);
  // Taken after the switch to kinematic and before the next step, so even a single step of
  // leftover velocity would show up as a difference.
  const Vector3 frozen = go->transform.position();
  Steps(30);
  EXPECT_EQ(go->transform.position(), frozen);
  EXPECT_EQ(body->velocity(), Vector2{});
}

TEST_F(RigidBodyTest, AutomaticMassCountsEveryColliderOfTheBody) {
  struct Case {
    const char* name;
    bool ownBox;          // a 1 × 2 box on the body's object
    bool childBox;        // a 0.5 × 0.1 box on a child, turned 30°
    bool childCircle;     // radius 0.5 on a grandchild
    bool childDisabled;   // the child box is off
    float expected;
  };
  // Area of a circle of radius 0.5. The expected masses are plain areas, meaning density 1: the
  // own box gives 1 × 2 = 2 and the child box 0.5 × 0.1 = 0.05, which its 30° turn does not
  // change.
  const float circle = 3.14159265f * 0.25f;
  const Case cases[] = {
      {"own box", true, false, false, false, 2.0f},
      {"own and child box", true, true, false, false, 2.05f},
      {"child box only", false, true, false, false, 0.05f},
      {"disabled child adds nothing", true, true, false, true, 2.0f},
      {"grandchild circle", true, false, true, false, 2.0f + circle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* root = GameObject::Create("Body");
    root->transform.SetPosition({3, 4});
    if (c.ownBox) root->AddComponent<BoxCollider2D>()->SetSize({1, 2});
    if (c.childBox) {
      GameObject* child = GameObject::Create("Child");
      child->transform.SetParent(&root->transform, false);
      child->transform.SetLocalPosition({1, 0, 0});
      child->transform.SetLocalRotation(Quaternion::AngleZ(30));
      auto* box = child->AddComponent<BoxCollider2D>();
      box->SetSize({0.5f, 0.1f});
      if (c.childDisabled) box->SetEnabled(false);
      if (c.childCircle) {
        GameObject* grand = GameObject::Create("Grand");
        grand->transform.SetParent(&child->transform, false);
        grand->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
      }
    } else if (c.childCircle) {
      // This child has no collider, so the circle is counted only if the search for colliders goes
      // on below an empty object.
      GameObject* child = GameObject::Create("Child");
      child->transform.SetParent(&root->transform, false);
      GameObject* grand = GameObject::Create("Grand");
      grand->transform.SetParent(&child->transform, false);
      grand->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    }
    // The body comes last, so it has to pick up colliders that already exist on the object and its
    // descendants.
    auto* body = root->AddComponent<RigidBody2D>();
    body->SetUseAutoMass(true);
    EXPECT_NEAR(body->mass(), c.expected, 1e-4f);
    DestroyImmediate(root);
  }
  // Each pass destroyed its root, so neither bodies nor colliders may be left behind, including
  // those that sat on children.
  EXPECT_EQ(PhysicsWorld::GetOrAdd().bodyCount(), 0);
  EXPECT_EQ(PhysicsWorld::GetOrAdd().staticColliderCount(), 0);
}

TEST_F(RigidBodyTest, ExplicitMassIsKeptWhenAutoMassIsOff) {
  GameObject* go = Ball({0, 0}, 1.0f);
  auto* body = go->AddComponent<RigidBody2D>();
  EXPECT_FALSE(body->useAutoMass());
  // The default mass is 1 although the circle of radius 1 has area π, so the collider plays no
  // part until automatic mass is switched on.
  EXPECT_FLOAT_EQ(body->mass(), 1.0f);
  body->SetMass(4);
  EXPECT_FLOAT_EQ(body->mass(), 4.0f);
  body->SetUseAutoMass(true);
  EXPECT_NEAR(body->mass(), 3.14159265f, 1e-4f);
  LogCapture log;
  body->SetMass(-1);
  EXPECT_TRUE(log.Contains("mass must be positive", LogLevel::Error));
  // A second body on the same object is refused, not simulated twice.
  go->AddComponent<RigidBody2D>();
  // Still π: neither the rejected -1 nor the refused second body may disturb the mass of the
  // first.
  EXPECT_FLOAT_EQ(body->mass(), 3.14159265f);
  EXPECT_TRUE(log.Contains("already has a body", LogLevel::Error));
  EXPECT_EQ(PhysicsWorld::GetOrAdd().bodyCount(), 1);
}

TEST_F(RigidBodyTest, ForceChangesVelocityByForceOverMassTimesStep) {
  struct Case {
    ForceMode2D mode;
    Vector2 push;
    float mass;
    Vector2 expected;  // velocity after one step
  };
  // A Force is multiplied by the step and divided by the mass: 10 / 2 × 0.02 = 0.1. An Impulse is
  // divided by the mass alone: 1 / 4 = 0.25.
  const Case cases[] = {
      {ForceMode2D::Force, {10, 0}, 2, {10.0f / 2 * 0.02f, 0}},
      {ForceMode2D::Force, {-3, 6}, 0.5f, {-3 / 0.5f * 0.02f, 6 / 0.5f * 0.02f}},
      {ForceMode2D::Impulse, {1, 0}, 4, {0.25f, 0}},
  };
  for (const Case& c : cases) {
    GameObject* go = Ball({0, 0});
    auto* body = go->AddComponent<RigidBody2D>();
    // Without gravity the push is the only source of velocity, so both components can be compared
    // exactly with the table.
    body->SetGravityScale(0);
    body->SetMass(c.mass);
    body->AddForce(c.push, c.mode);
    Steps(1);
    EXPECT_NEAR(body->velocity().x, c.expected.x, 1e-5f);
    EXPECT_NEAR(body->velocity().y, c.expected.y, 1e-5f);
    // A force lasts one step only; the body coasts afterwards.
    Steps(1);
    EXPECT_NEAR(body->velocity().x, c.expected.x, 1e-5f);
    DestroyImmediate(go);
  }
}

TEST_F(RigidBodyTest, GravityScaleAndSimulationOff) {
  GameObject* light = Ball({-2, 0});
  auto* lightBody = light->AddComponent<RigidBody2D>();
  lightBody->SetGravityScale(0.5f);
  GameObject* off = Ball({2, 0});
  auto* offBody = off->AddComponent<RigidBody2D>();
  offBody->SetSimulated(false);
  Steps(10);
  // Ten steps are 0.2 s, and half gravity gives -0.981.
  EXPECT_NEAR(lightBody->velocity().y, -9.81f * 0.5f * 0.2f, 1e-4f);
  EXPECT_EQ(off->transform.position().y, 0.0f);
  // Not simulated: not seen by queries either.
  EXPECT_FALSE(Physics2D::Raycast({2, 5}, {0, -1}, 10));
  // The ray on the next line runs before any step, so switching simulation on must make the ball
  // visible to queries at once.
  offBody->SetSimulated(true);
  EXPECT_TRUE(Physics2D::Raycast({2, 5}, {0, -1}, 10));
  Steps(1);
  EXPECT_LT(off->transform.position().y, 0.0f);
}

TEST_F(RigidBodyTest, WorldGravityIsReadEveryStep) {
  GameObject* go = Ball({0, 0});
  auto* body = go->AddComponent<RigidBody2D>();
  // Gravity is a static shared by every test in the process, so it is put back as soon as the
  // steps are done.
  const Vector2 saved = Physics2D::gravity;
  Physics2D::gravity = {1, 0};
  Steps(10);
  Physics2D::gravity = saved;
  EXPECT_NEAR(body->velocity().x, 0.2f, 1e-5f);
  EXPECT_EQ(body->velocity().y, 0.0f);
}

TEST_F(RigidBodyTest, MovingTheObjectMovesTheBody) {
  GameObject* go = Ball({0, 0});
  auto* body = go->AddComponent<RigidBody2D>();
  // Kinematic keeps gravity from moving the ball, so the pose can be compared exactly with the one
  // set on the transform.
  body->SetKinematic(true);
  Steps(1);
  go->transform.SetPosition({5, 1});
  go->transform.SetRotation(Quaternion::AngleZ(90));
  // The transform is edited between frames, and this step carries the new pose over to the body.
  // The ray below then checks that the collider moved too, as the ball now tops out at y = 1.25.
  Steps(1);
  EXPECT_EQ(body->position(), (Vector2{5, 1}));
  EXPECT_NEAR(body->rotation(), 90.0f, 1e-4f);
  EXPECT_TRUE(Physics2D::Raycast({5, 3}, {0, -1}, 5));
}

}  // namespace
