#pragma once

// World queries and settings for 2D physics.

#include <limits>

#include "engine/core/math.h"

namespace engine {

class Collider2D;
class RigidBody2D;

struct RaycastHit2D {
  Collider2D* collider = nullptr;  // a borrow: valid until the world next changes
  Vector2 point;
  Vector2 normal;
  float distance = 0;
  float fraction = 0;  // distance / the ray's length

  RigidBody2D* rigidbody() const;
  explicit operator bool() const { return collider != nullptr; }
};

struct Physics2D {
  // Read by the world before every step.
  static inline Vector2 gravity{0, -9.81f};

  // The closest enabled collider along the ray, triggers included; a ray that starts inside
  // a collider hits it at distance 0. Objects on the "Ignore Raycast" layer are skipped.
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                              float distance = std::numeric_limits<float>::infinity());
};

}  // namespace engine
