// Hinges on the real Box2D world: the pin holds, limits hold, the motor drives, and the
// joint survives its bodies being rebuilt or destroyed, and the world going first.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

class HingeJointTest : public nimbrel::testing::EngineTest {
 protected:
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engineInstance->RunFrame(0.02f);
  }
  // A 2 × 0.2 plank centred at `at`, pinned to the world at `pin` (its local space).
  HingeJoint2D* Plank(Vector2 at, Vector2 pin) {
    GameObject* go = GameObject::Create("Plank");
    go->transform.SetPosition(at);
    go->AddComponent<BoxCollider2D>()->SetSize({2, 0.2f});
    go->AddComponent<RigidBody2D>()->SetUseAutoMass(true);
    auto* hinge = go->AddComponent<HingeJoint2D>();
    hinge->SetAnchor(pin);
    return hinge;
  }
  static Vector2 Pos(Component* c) { return Vector2(c->transform().position()); }
};

TEST_F(HingeJointTest, APlankPinnedAtOneEndSwingsAboutThePin) {
  HingeJoint2D* hinge = Plank({1, 0}, {-1, 0});
  float lowest = 0;
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    ASSERT_TRUE(hinge->formed());
    EXPECT_NEAR((hinge->worldAnchor() - Vector2{0, 0}).Magnitude(), 0, 0.01f);
    // The centre stays one unit from the pin while it swings down.
    EXPECT_NEAR((Pos(hinge) - Vector2{0, 0}).Magnitude(), 1, 0.01f);
    lowest = std::min(lowest, Pos(hinge).y);
  }
  EXPECT_LT(lowest, -0.99f);
}

TEST_F(HingeJointTest, LimitsHoldTheAngleAndAMotorDrivesIt) {
  struct Case {
    const char* name;
    bool limits;
    float lower, upper;
    bool motor;
    float speed;
    float expectMin, expectMax;  // of the angle after two seconds
  };
  const Case cases[] = {
      {"free fall to hanging", false, 0, 0, false, 0, -100, -80},
      {"held at -30", true, -30, 30, false, 0, -31, -29},
      {"held at -5 by a narrow range", true, -5, 5, false, 0, -6, -4},
      {"motor lifts it to the upper limit", true, -45, 20, true, 90, 19, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HingeJoint2D* hinge = Plank({1, 0}, {-1, 0});
    hinge->SetLimits(c.limits, c.lower, c.upper);
    hinge->SetMotor(c.motor, c.speed, 1000);
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 100; ++i) {
      Steps(1);
      low = std::min(low, hinge->jointAngle());
      high = std::max(high, hinge->jointAngle());
    }
    EXPECT_GE(hinge->jointAngle(), c.expectMin);
    EXPECT_LE(hinge->jointAngle(), c.expectMax);
    if (c.limits) {
      EXPECT_GE(low, c.lower - 1);
      EXPECT_LE(high, c.upper + 1);
    }
    DestroyImmediate(hinge->gameObject());
  }
}

TEST_F(HingeJointTest, ASeesawTipsTowardsTheWeight) {
  HingeJoint2D* hinge = Plank({0, 0}, {0, 0});
  GameObject* weight = GameObject::Create("Weight");
  weight->transform.SetPosition(Vector2{0.8f, 0.4f});
  weight->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
  weight->AddComponent<RigidBody2D>()->SetUseAutoMass(true);
  Steps(40);
  EXPECT_LT(hinge->jointAngle(), -10);  // clockwise, down on the right
  EXPECT_NEAR(Pos(hinge).x, 0, 0.01f);
  EXPECT_NEAR(Pos(hinge).y, 0, 0.01f);
}

TEST_F(HingeJointTest, TheJointFormsAgainWhenItsBodyIsRebuilt) {
  HingeJoint2D* hinge = Plank({1, 0}, {-1, 0});
  Steps(5);
  ASSERT_TRUE(hinge->formed());
  // Destroying the body destroys the Box2D body and with it the joint.
  DestroyImmediate(hinge->GetComponent<RigidBody2D>());
  EXPECT_FALSE(hinge->formed());
  hinge->gameObject()->AddComponent<RigidBody2D>();
  Steps(50);
  EXPECT_TRUE(hinge->formed());
  EXPECT_NEAR((Pos(hinge) - hinge->worldAnchor()).Magnitude(), 1, 0.01f);
}

TEST_F(HingeJointTest, ConnectedBodiesStayPinnedAndADestroyedOneLeavesItUnformed) {
  GameObject* base = GameObject::Create("Base");
  base->AddComponent<BoxCollider2D>()->SetSize({0.4f, 0.4f});
  auto* baseBody = base->AddComponent<RigidBody2D>();
  baseBody->SetKinematic(true);
  HingeJoint2D* hinge = Plank({1, 0}, {-1, 0});
  hinge->SetConnectedBody(baseBody);
  // The base moves; the plank's pin goes with it.
  baseBody->SetVelocity({1, 0});
  Steps(50);
  ASSERT_TRUE(hinge->formed());
  EXPECT_NEAR((hinge->worldAnchor() - Pos(baseBody)).Magnitude(), 0, 0.02f);
  EXPECT_GT(Pos(baseBody).x, 0.9f);

  DestroyImmediate(base);
  Steps(1);
  EXPECT_FALSE(hinge->formed());
  const float y = Pos(hinge).y;
  Steps(50);
  EXPECT_LT(Pos(hinge).y, y - 2);  // it falls free
}

TEST_F(HingeJointTest, DestroyingTheHingeLetsTheBodyFall) {
  HingeJoint2D* hinge = Plank({0, 0}, {0, 0});
  GameObject* plank = hinge->gameObject();
  Steps(10);
  EXPECT_NEAR(plank->transform.position().y, 0, 0.01f);
  DestroyImmediate(hinge);
  Steps(20);
  EXPECT_LT(plank->transform.position().y, -0.5f);
}

TEST_F(HingeJointTest, AHingeWithoutABodyFormsNothing) {
  GameObject* go = GameObject::Create("NoBody");
  auto* hinge = go->AddComponent<HingeJoint2D>();
  Steps(3);
  EXPECT_FALSE(hinge->formed());
}

TEST_F(HingeJointTest, AnObjectSwitchedOffAndOnFormsItsHingeAgain) {
  HingeJoint2D* hinge = Plank({1, 0}, {-1, 0});
  Steps(5);
  hinge->gameObject()->SetActive(false);
  EXPECT_FALSE(hinge->formed());
  hinge->gameObject()->SetActive(true);
  Steps(50);
  EXPECT_TRUE(hinge->formed());
  EXPECT_NEAR((Pos(hinge) - hinge->worldAnchor()).Magnitude(), 1, 0.01f);
}

TEST(HingeJointTeardown, AnEngineGoesWithItsHingesFormed) {
  // Swinging hinges, one pinned to the world and one to another body, left to the engine's
  // teardown: the sanitizers see any joint or body freed twice.
  for (int round = 0; round < 2; ++round) {
    auto engine = std::make_unique<Engine>();
    GameObject* a = GameObject::Create("A");
    a->AddComponent<BoxCollider2D>()->SetSize({2, 0.2f});
    auto* body = a->AddComponent<RigidBody2D>();
    a->AddComponent<HingeJoint2D>()->SetAnchor({-1, 0});
    GameObject* b = GameObject::Create("B");
    b->transform.SetPosition(Vector2{2, 0});
    b->AddComponent<BoxCollider2D>()->SetSize({2, 0.2f});
    b->AddComponent<RigidBody2D>();
    auto* link = b->AddComponent<HingeJoint2D>();
    link->SetAnchor({-1, 0});
    link->SetConnectedBody(body);
    for (int i = 0; i < 5; ++i) engine->RunFrame(0.02f);
    EXPECT_TRUE(link->formed());
    engine.reset();
  }
}

}  // namespace
