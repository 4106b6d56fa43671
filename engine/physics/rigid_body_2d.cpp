/*
 * Holds a body's settings in the component's own fields and mirrors them into a Box2D body once
 * the physics world has made one. Enabling only queues the body, so body_ can stay null for a
 * while: setters store first and forward only if it is set, and getters fall back to the transform
 * or the stored value.
 */
#include "engine/physics/rigid_body_2d.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/detail/physics_backend.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

RigidBody2D::~RigidBody2D() {
  if (world_ && body_) world_->RemoveBody(*this);
}

void RigidBody2D::OnEnable() { PhysicsWorld::GetOrAdd().QueueBody(*this); }

void RigidBody2D::OnDisable() {
  if (world_) world_->RemoveBody(*this);
}

void RigidBody2D::OnDestroy() {
  if (world_) world_->RemoveBody(*this);
}

void RigidBody2D::SetBodyType(RigidbodyType2D type) {
  if (type_ == type) return;
  type_ = type;
  ApplyType();
}

void RigidBody2D::SetKinematic(bool kinematic) {
  SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

// The stored motion is cleared before the body_ test, so a body still waiting to be made loses it
// as well.
void RigidBody2D::ApplyType() {
  // A body turned kinematic (or static) stays where it is instead of coasting on.
  if (type_ != RigidbodyType2D::Dynamic) {
    velocity_ = {};
    angularVelocity_ = 0;
    pendingForce_ = pendingImpulse_ = {};
  }
  if (!body_) return;
  b2Body* body = ToBox2D(body_);
  body->SetType(type_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                : type_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                      : b2_staticBody);
  if (type_ != RigidbodyType2D::Dynamic) {
    // Box2D keeps the velocity of a body turned kinematic and would go on moving it, so it is
    // zeroed by hand.
    body->SetLinearVelocity(b2Vec2_zero);
    body->SetAngularVelocity(0);
  }
  // SetType makes Box2D recompute the mass from the fixtures, which drops a mass set by hand, so
  // the mass is worked out again.
  world_->UpdateMass(*this);
}

void RigidBody2D::SetSimulated(bool value) {
  if (simulated_ == value) return;
  simulated_ = value;
  if (body_) ToBox2D(body_)->SetEnabled(value);
}

void RigidBody2D::SetUseAutoMass(bool value) {
  if (useAutoMass_ == value) return;
  useAutoMass_ = value;
  if (body_) world_->QueueMass(*this);
}

// Flushes first because queued colliders or mass changes may alter the answer, and the flush may
// create the body; hence body_ is tested after it. Without a body an automatic mass reads 0.
float RigidBody2D::mass() const {
  if (world_) world_->Flush();
  if (body_) return cachedMass_;
  return useAutoMass_ ? 0 : mass_;
}

void RigidBody2D::SetMass(float value) {
  // Written as a negation so that NaN, which is not greater than 0, is rejected too.
  if (!(value > 0) || !std::isfinite(value)) {
    Debug::LogError("RigidBody2D on '{}': mass must be positive, got {}", name(), value);
    return;
  }
  mass_ = value;
  if (body_ && !useAutoMass_) world_->QueueMass(*this);
}

void RigidBody2D::SetGravityScale(float value) {
  if (!std::isfinite(value)) {
    Debug::LogError("RigidBody2D on '{}': gravity scale must be finite", name());
    return;
  }
  gravityScale_ = value;
  if (body_) ToBox2D(body_)->SetGravityScale(value);
}

Vector2 RigidBody2D::position() const {
  if (body_) {
    const b2Vec2 p = ToBox2D(body_)->GetPosition();
    return {p.x, p.y};
  }
  return Vector2(transform().position());
}

float RigidBody2D::rotation() const {
  if (body_) return ToBox2D(body_)->GetAngle() * Mathf::Rad2Deg;
  return transform().rotation().ZDegrees();
}

Vector2 RigidBody2D::velocity() const {
  if (body_) {
    const b2Vec2 v = ToBox2D(body_)->GetLinearVelocity();
    return {v.x, v.y};
  }
  return velocity_;
}

void RigidBody2D::SetVelocity(Vector2 v) {
  if (!Finite(v)) {
    Debug::LogError("RigidBody2D on '{}': velocity must be finite", name());
    return;
  }
  if (type_ == RigidbodyType2D::Static) return;
  velocity_ = v;
  if (body_) ToBox2D(body_)->SetLinearVelocity({v.x, v.y});
}

float RigidBody2D::angularVelocity() const {
  if (body_) return ToBox2D(body_)->GetAngularVelocity() * Mathf::Rad2Deg;
  return angularVelocity_;
}

void RigidBody2D::SetAngularVelocity(float degreesPerSecond) {
  if (!std::isfinite(degreesPerSecond)) {
    Debug::LogError("RigidBody2D on '{}': angular velocity must be finite", name());
    return;
  }
  if (type_ == RigidbodyType2D::Static) return;
  angularVelocity_ = degreesPerSecond;
  if (body_) ToBox2D(body_)->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

// Before the body exists, calls add up: impulses (1, 0) and (2, 0) wait as (3, 0). Forces wait
// apart from impulses, since only a force is scaled by the step's length.
void RigidBody2D::AddForce(Vector2 force, ForceMode2D mode) {
  if (!Finite(force)) {
    Debug::LogError("RigidBody2D on '{}': force must be finite", name());
    return;
  }
  if (type_ != RigidbodyType2D::Dynamic) return;
  if (!body_) {
    (mode == ForceMode2D::Force ? pendingForce_ : pendingImpulse_) += force;
    return;
  }
  // The true wakes a sleeping body, which would otherwise ignore the push.
  if (mode == ForceMode2D::Force) ToBox2D(body_)->ApplyForceToCenter({force.x, force.y}, true);
  else ToBox2D(body_)->ApplyLinearImpulseToCenter({force.x, force.y}, true);
}

bool RigidBody2D::IsAwake() const { return body_ && ToBox2D(body_)->IsAwake(); }

}  // namespace engine
