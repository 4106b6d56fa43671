#pragma once

// A 2D rigid body: owns one Box2D body once the physics world has made it. Colliders on
// this object and on children without a body of their own are its fixtures. Settings are
// kept here as well, so they can be set before the body exists and survive type changes.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Collider2D;
class PhysicsWorld;
// A body as the physics backend keeps it; opaque outside it.
struct PhysicsBody;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class RigidBody2D : public Component {
 public:
  ~RigidBody2D() override;

  RigidbodyType2D bodyType() const { return type_; }
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
  // Kinematic when true, dynamic when false. Turning kinematic stops the body where it is.
  void SetKinematic(bool kinematic);

  // Off: the body and its colliders take no part in the simulation, contacts or queries.
  bool simulated() const { return simulated_; }
  void SetSimulated(bool value);

  // On: the mass comes from the colliders (density 1). Off: `mass` as set.
  bool useAutoMass() const { return useAutoMass_; }
  void SetUseAutoMass(bool value);
  float mass() const;
  void SetMass(float value);

  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float value);

  Vector2 position() const;
  // Degrees, anticlockwise.
  float rotation() const;
  Vector2 velocity() const;
  void SetVelocity(Vector2 v);
  // Degrees per second, anticlockwise.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  // A Force acts over the next physics step (Δv = F/m·dt); an Impulse changes the velocity
  // at once (Δv = J/m). Ignored by kinematic and static bodies.
  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);

  bool IsAwake() const;
  // The colliders that are fixtures of this body now.
  const std::vector<Collider2D*>& attachedColliders() const { return colliders_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  void ApplyType();

  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  bool simulated_ = true;
  bool useAutoMass_ = false;
  float mass_ = 1;
  float gravityScale_ = 1;
  Vector2 velocity_;
  float angularVelocity_ = 0;  // degrees per second
  Vector2 pendingForce_;       // forces added before the body exists
  Vector2 pendingImpulse_;

  // Kept by PhysicsWorld.
  PhysicsWorld* world_ = nullptr;
  PhysicsBody* body_ = nullptr;
  std::vector<Collider2D*> colliders_;
  int listIndex_ = -1;
  bool queued_ = false;
  bool massQueued_ = false;
  float cachedMass_ = 1;
  uint64_t syncedChain_ = 0;    // fingerprint of the transforms from here up when last synced
  uint32_t syncedVersion_ = 0;  // this transform's version then
  uint32_t syncedTree_ = 0;     // and its hierarchy version
  Vector3 syncedScale_{1, 1, 1};
  float writtenX_ = 0, writtenY_ = 0, writtenAngle_ = 0;
};

}  // namespace engine
