// The same scene, built and stepped twice in fresh engines, moves bit for bit the same.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"

namespace {

using namespace engine;

// Contact callbacks that change the world, as the game's do: a conveyor-like push on every
// stay and a body that goes kinematic when it first lands.
class Pusher : public Behaviour {
 public:
  // The force is proportional to how far the body is from 2 units per second along x: at 0.5 with
  // mass 3 it is 4.5, and above 2 it turns negative and brakes. Static colliders have no body and
  // are skipped.
  void OnCollisionStay2D(const Collision2D& c) override {
    if (RigidBody2D* body = c.rigidbody) body->AddForce(Vector2{(2 - body->velocity().x) * body->mass(), 0});
  }
};
class Freezer : public Behaviour {
 public:
  void OnCollisionEnter2D(const Collision2D&) override { GetComponent<RigidBody2D>()->SetKinematic(true); }
};

// Builds its own engine, which is destroyed on return, so a second call shares no world with the
// first. Anything varying between calls, such as a clock or an unseeded random number, would
// defeat the comparison.
std::vector<uint32_t> RunScene() {
  Engine engine;
  std::vector<GameObject*> tracked;
  GameObject* floor = GameObject::Create("Floor");
  floor->transform.SetPosition({0, -4});
  floor->AddComponent<BoxCollider2D>()->SetSize({12, 0.5f});
  floor->AddComponent<Pusher>();
  for (int i = 0; i < 6; ++i) {
    GameObject* peg = GameObject::Create("Peg");
    peg->transform.SetPosition({-3.0f + i * 1.2f, -1.0f + (i % 2) * 0.6f});
    peg->transform.SetRotation(Quaternion::AngleZ(15.0f * i));
    peg->AddComponent<BoxCollider2D>()->SetSize({0.6f, 0.2f});
  }
  for (int s = 0; s < 8; ++s) {
    GameObject* stroke = GameObject::Create("Line");
    for (int k = 0; k < 12; ++k) {
      // Each segment starts where the last one ended, apart from rounding. For s = 4, k = 2, a is
      // (0.22, 3.66) and b is (0.28, 3.69), the start for k = 3. Strokes where s % 3 is 0 are
      // level.
      const Vector2 a{-3.5f + s * 0.9f + k * 0.06f, 2.0f + s * 0.4f + 0.03f * k * (s % 3)};
      const Vector2 b = a + Vector2{0.06f, 0.03f * (s % 3)};
      GameObject* seg = GameObject::Create("Collider");
      seg->transform.SetPosition(Vector3((a + b) / 2));
      seg->transform.SetRotation(Quaternion::FromToX(b - a));
      seg->transform.SetParent(&stroke->transform, true);
      seg->AddComponent<BoxCollider2D>()->SetSize({(b - a).Magnitude(), 0.1f});
    }
    stroke->AddComponent<RigidBody2D>()->SetUseAutoMass(true);
    tracked.push_back(stroke);
  }
  for (int i = 0; i < 4; ++i) {
    GameObject* ball = GameObject::Create("Ball");
    ball->transform.SetPosition({-2.0f + i * 1.3f, 4.5f});
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
    ball->AddComponent<RigidBody2D>();
    if (i == 3) ball->AddComponent<Freezer>();
    tracked.push_back(ball);
  }
  std::vector<uint32_t> bits;
  auto record = [&](float f) {
    uint32_t u;
    // Copying the bits makes the comparison exact: even 0 and -0 would count as different.
    std::memcpy(&u, &f, sizeof u);
    bits.push_back(u);
  };
  for (int frame = 0; frame < 250; ++frame) {
    engine.RunFrame(0.02f);
    // Eight strokes and four balls give 12 objects with three values each, so a frame adds 36
    // samples. The last check in the test uses that 36 and must change with this list.
    for (GameObject* o : tracked) {
      record(o->transform.position().x);
      record(o->transform.position().y);
      record(o->transform.rotation().z);
    }
  }
  return bits;
}

TEST(PhysicsDeterminism, SameSceneSameTrajectoriesBitForBit) {
  Debug::SetStderrLevel(LogLevel::Error);
  const std::vector<uint32_t> first = RunScene();
  const std::vector<uint32_t> second = RunScene();
  ASSERT_EQ(first.size(), second.size());
  // The full size stands for "no difference". Otherwise the index locates it: sample 75 is frame
  // 2, second object, x, since 75 = 2 * 36 + 3.
  size_t firstDifference = first.size();
  for (size_t i = 0; i < first.size() && firstDifference == first.size(); ++i)
    if (first[i] != second[i]) firstDifference = i;
  EXPECT_EQ(firstDifference, first.size()) << "runs part at sample " << firstDifference;
  // The scene does move: the strokes fell.
  EXPECT_NE(first[1], first[first.size() - 36 + 1]);
}

}  // namespace
