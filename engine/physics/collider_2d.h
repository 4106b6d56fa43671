#pragma once

// 2D colliders and the contact payload. A collider is a fixture of the nearest body at or
// above its object, placed by its transform relative to that body; with no body above, it
// sits on a static body of its own. Shapes follow the object's scale.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsWorld;
class RigidBody2D;
// A body and a fixture (one shape on a body) as the physics backend keeps them; opaque
// outside it.
struct PhysicsBody;
struct PhysicsFixture;
// A box in a body's frame, and a fixture shared by a run of box colliders; defined in the
// backend's headers.
struct ChainBox;
struct FixtureGroup;

class Collider2D : public Behaviour {
 public:
  ~Collider2D() override;

  // Triggers report OnTriggerEnter2D/Exit2D instead of collisions and push nothing.
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool value);
  Vector2 offset() const { return offset_; }
  void SetOffset(Vector2 value);
  float friction() const { return friction_; }
  void SetFriction(float value);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float value);

  // The body this collider is a fixture of, or nullptr when it is static or off.
  RigidBody2D* attachedRigidbody() const { return body_; }
  // False while off, before the world has placed it, or when its shape is invalid.
  bool inWorld() const { return fixture_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // Where a shape goes: the body, the map of the object's unscaled local frame into the
  // body's frame, and the object's lossy scale. Defined in detail/physics_backend.h.
  struct Placement;

  // Marks the shape for a rebuild after a setter changed it.
  void ShapeChanged();
  // Adds this collider's shape as placed. Returns nullptr (after logging) when the shape
  // cannot be built.
  virtual PhysicsFixture* Build(const Placement& at) = 0;

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  Vector2 offset_;
  float friction_ = 0.4f;
  float bounciness_ = 0;

  // Kept by PhysicsWorld.
  PhysicsWorld* world_ = nullptr;
  PhysicsFixture* fixture_ = nullptr;
  PhysicsBody* staticBody_ = nullptr;  // own body while no RigidBody2D is above
  RigidBody2D* body_ = nullptr;
  FixtureGroup* group_ = nullptr;      // set when fixture_ is shared with neighbouring boxes
  int listIndex_ = -1;                 // in the body's colliders, or the world's static ones
  uint64_t placedChain_ = 0;           // fingerprint of the transforms up to the host when placed
  Vector3 placedScale_{1, 1, 1};
  bool queued_ = false;
  bool rebuild_ = false;
  bool invalid_ = false;               // the last build failed; retried after the next change
};

// Boxes that meet end to end on one body, with the same width, material and layer (a drawn
// stroke's segments), may share one fixture that has their union's shape; queries and
// contacts still name each box.
class BoxCollider2D : public Collider2D {
 public:
  Vector2 size() const { return size_; }
  void SetSize(Vector2 value);

 protected:
  PhysicsFixture* Build(const Placement& at) override;

 private:
  friend class PhysicsWorld;
  // The box as placed, in the body's frame; false (after logging) when it is not finite.
  bool Describe(const Placement& at, ChainBox& out) const;

  Vector2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  void SetRadius(float value);

 protected:
  PhysicsFixture* Build(const Placement& at) override;

 private:
  float radius_ = 0.5f;
};

// A convex polygon of 3 to 8 points in the object's local space; concave outlines are
// replaced by their convex hull.
class PolygonCollider2D : public Collider2D {
 public:
  const std::vector<Vector2>& points() const { return points_; }
  void SetPoints(std::vector<Vector2> value);

 protected:
  PhysicsFixture* Build(const Placement& at) override;

 private:
  std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

struct ContactPoint2D {
  Vector2 point;
  Vector2 normal;  // from the other collider towards the receiving one
  float separation = 0;
};

// What a behaviour learns about a collision: `collider`, `rigidbody` and `gameObject` are
// the other side (its body's object when it has a body), `otherCollider`/`otherRigidbody`
// the receiving side. Pointers are borrows for the duration of the callback.
struct Collision2D {
  GameObject* gameObject = nullptr;
  Collider2D* collider = nullptr;
  RigidBody2D* rigidbody = nullptr;
  Collider2D* otherCollider = nullptr;
  RigidBody2D* otherRigidbody = nullptr;
  Vector2 relativeVelocity;  // the other side's velocity minus the receiver's
  int contactCount = 0;
  std::array<ContactPoint2D, 2> contacts{};

  Transform* transform() const;
};

}  // namespace engine
