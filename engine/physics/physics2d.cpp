/*
 * Passes ray queries to the physics world, adding it if absent, and finds a hit's body through the
 * collider it struck.
 */
#include "engine/physics/physics2d.h"

#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"

namespace engine {

RigidBody2D* RaycastHit2D::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance) {
  return PhysicsWorld::GetOrAdd().Raycast(origin, direction, distance);
}

}  // namespace engine
