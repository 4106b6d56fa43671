#pragma once

// The Box2D side of the physics layer, for the engine's physics code and its tests. Public
// physics headers name no Box2D type: bodies, fixtures and contacts cross them as opaque
// handles, and the world sits in PhysicsWorld::Impl, defined here.

#include <box2d/box2d.h>

#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"

namespace engine {

// The handle types are never defined: a handle is the Box2D object's own address.
inline b2Body* ToBox2D(PhysicsBody* body) { return reinterpret_cast<b2Body*>(body); }
inline b2Fixture* ToBox2D(PhysicsFixture* fixture) { return reinterpret_cast<b2Fixture*>(fixture); }
inline b2Contact* ToBox2D(PhysicsContact* contact) { return reinterpret_cast<b2Contact*>(contact); }
inline PhysicsBody* ToHandle(b2Body* body) { return reinterpret_cast<PhysicsBody*>(body); }
inline PhysicsFixture* ToHandle(b2Fixture* fixture) { return reinterpret_cast<PhysicsFixture*>(fixture); }
inline PhysicsContact* ToHandle(b2Contact* contact) { return reinterpret_cast<PhysicsContact*>(contact); }

struct PhysicsWorld::Impl {
  explicit Impl(b2Vec2 gravity) : world(gravity) {}
  b2World world;

  // Nested in the world, which the bodies and colliders befriend, so these may look inside.
  static b2World& Of(PhysicsWorld& w) { return w.impl_->world; }
  static b2Body* BodyOf(const RigidBody2D& rb) { return ToBox2D(rb.body_); }
};

struct Collider2D::Placement {
  b2Body& body;
  b2Transform toBody;
  Vector2 scale;
};

// The Box2D world of `world`, and the body of `rb` (nullptr until the world has made it).
inline b2World& Box2DWorld(PhysicsWorld& world) { return PhysicsWorld::Impl::Of(world); }
inline b2Body* Box2DBody(const RigidBody2D& rb) { return PhysicsWorld::Impl::BodyOf(rb); }

}  // namespace engine
