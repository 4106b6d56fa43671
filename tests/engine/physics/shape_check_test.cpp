// Shapes Box2D cannot take (it would assert and end the process) are refused by the physics
// layer with one line, on static and on dynamic bodies, and the world goes on stepping.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

// Runs a table of acceptable and unacceptable shapes through the engine, once without a body and
// once with one. Each case creates a scaled object, adds a collider through a stored factory, runs
// a few frames, then checks whether the collider entered the world and how many errors were
// logged. The object is destroyed before the next case, so each starts without the previous shape.
class ShapeCheckTest : public nimbrel::testing::EngineTest {};

}  // namespace

TEST_F(ShapeCheckTest, ShapesBox2DCannotTakeAreRefusedWithALine) {
  struct Case {
    const char* what;
    Vector3 scale;
    std::function<Collider2D*(GameObject&)> add;
    const char* reason;  // empty: the shape is taken
  };
  // The three helpers return a function that builds the collider later, on an object that does not
  // exist yet. They capture by value because their arguments are gone by the time it is called.
  auto box = [](Vector2 size) {
    return [=](GameObject& o) -> Collider2D* {
      auto* c = o.AddComponent<BoxCollider2D>();
      c->SetSize(size);
      return c;
    };
  };
  auto circle = [](float r, Vector2 offset = {}) {
    return [=](GameObject& o) -> Collider2D* {
      auto* c = o.AddComponent<CircleCollider2D>();
      c->SetRadius(r);
      c->SetOffset(offset);
      return c;
    };
  };
  auto polygon = [](std::vector<Vector2> points) {
    return [=](GameObject& o) -> Collider2D* {
      auto* c = o.AddComponent<PolygonCollider2D>();
      c->SetPoints(points);
      return c;
    };
  };
  const std::vector<Vector2> ramp = {{-1, -0.5f}, {1, -0.5f}, {1, 0.5f}};
  // Limits apply to the size after scaling. The largest wheel has radius 0.4 × 1000 = 400, within
  // the limit of 10000, while a scale of 1e20 exceeds it. The flattened ramp is 2000 wide but only
  // 0.001 high, and counts as having no area.
  const Case cases[] = {
      {"box of 1e20", {1, 1, 1}, box({1e20f, 1}), "refused, a point is not finite or too far from its body"},
      {"box scaled by 1e30", {1e30f, 1, 1}, box({1, 1}), "refused, a point is not finite or too far"},
      {"wheel scaled by 1e20", {1e20f, 1e20f, 1}, circle(0.4f), "refused, its radius"},
      {"circle of radius 1e20", {1, 1, 1}, circle(1e20f), "refused, its radius 1e+20 is not between 0 and 10000"},
      {"circle far off its body", {1, 1, 1}, circle(0.5f, {1e9f, 0}), "refused, its centre is not finite or too far"},
      {"ramp scaled by 1e20", {1e20f, 1, 1}, polygon(ramp), "refused, a point is not finite or too far"},
      {"ramp with no area", {1000, 0.001f, 1}, polygon(ramp), "points enclose no area"},
      {"points in a line", {1, 1, 1}, polygon({{0, 0}, {1, 0}, {2, 0}}), "points enclose no area"},
      {"largest box of the levels", {1000, 1000, 1}, box({3, 0.3f}), ""},
      {"smallest box of the levels", {0.001f, 0.001f, 1}, box({0.3f, 0.3f}), ""},
      {"mirrored ramp", {-1000, -2, 1}, polygon(ramp), ""},
      {"largest wheel", {-1000, 1000, 1}, circle(0.4f), ""},
  };
  for (bool dynamic : {false, true}) {
    for (const Case& c : cases) {
      // Created afresh for each case, so the error count below belongs to one shape only.
      LogCapture log;
      GameObject* o = GameObject::Create(c.what);
      o->transform.SetLocalScale(c.scale);
      // The body is added before the collider, so the shape is checked while joining an existing
      // body.
      if (dynamic) o->AddComponent<RigidBody2D>();
      Collider2D* collider = c.add(*o);
      // Several frames show that a refused shape is reported once, not again on every step.
      for (int i = 0; i < 3; ++i) engineInstance->RunFrame(0.02f);
      const bool taken = *c.reason == '\0';
      EXPECT_EQ(collider->inWorld(), taken) << c.what;
      EXPECT_EQ(log.Count(LogLevel::Error), taken ? 0 : 1) << c.what << (dynamic ? " (dynamic)" : " (static)");
      if (!taken) {
        EXPECT_TRUE(log.Contains(c.reason, LogLevel::Error)) << c.what;
      }
      DestroyImmediate(o);
    }
  }
}
