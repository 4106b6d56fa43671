#pragma once

// A hinge: pins a point of this object's body to the world, or to another body, so that
// the two can only turn about it. The angle can be held between limits and driven by a
// motor. The joint forms on the first physics step after both bodies exist, at the pose
// they have then (that pose is angle 0), and forms again if a body is rebuilt.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class RigidBody2D;

class HingeJoint2D : public Behaviour {
 public:
  HingeJoint2D();
  ~HingeJoint2D() override;

  // The pin, in this object's local space.
  Vector2 anchor() const { return anchor_; }
  void SetAnchor(Vector2 local);
  // The other side; none pins the body to the world. A connected body that is destroyed
  // leaves the hinge unformed rather than pinned to the world.
  void SetConnectedBody(RigidBody2D* body);
  RigidBody2D* connectedBody() const { return connected_.Get(); }

  // Degrees, relative to the pose in which the joint formed; lower <= upper.
  void SetLimits(bool use, float lowerDegrees = 0, float upperDegrees = 0);
  bool useLimits() const { return useLimits_; }
  // Drives the angle at `degreesPerSecond` with at most `maxTorque` (newton metres).
  void SetMotor(bool use, float degreesPerSecond = 0, float maxTorque = 0);
  bool useMotor() const { return useMotor_; }

  // False until the joint has formed, and after a body it held went away.
  bool formed() const;
  // Degrees, anticlockwise, of this body relative to the other side since the joint formed.
  float jointAngle() const;
  // The pin in world space, where this body holds it.
  Vector2 worldAnchor() const;

  void FixedUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Backend state, defined in hinge_joint_2d.cpp; the world clears it when Box2D drops the
  // joint (see detail/joints.h).
  struct State;

 private:
  void Form();
  void Unform();
  void ApplySettings();

  Vector2 anchor_;
  Ref<RigidBody2D> connected_;
  bool wantsConnection_ = false;
  bool useLimits_ = false;
  float lower_ = 0, upper_ = 0;
  bool useMotor_ = false;
  float motorSpeed_ = 0, maxTorque_ = 0;
  std::unique_ptr<State> state_;
};

}  // namespace engine
