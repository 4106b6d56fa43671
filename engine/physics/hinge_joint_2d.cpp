/*
 * Keeps a Box2D revolute joint in step with the hinge's settings. Each fixed step without a joint
 * tries to form one, so missing bodies are simply waited for. Changing the anchor or connected
 * body only tears the joint down, and the next step builds it afresh; limits and motor go straight
 * onto a live joint. The detail functions at the end clear the shared state when Box2D drops the
 * joint or the world itself ends.
 */
#include "engine/physics/hinge_joint_2d.h"

#include <box2d/box2d.h>

#include <cassert>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/detail/joints.h"
#include "engine/physics/detail/physics_backend.h"

namespace engine {

// Box2D's side of a hinge. The joint's user data points here, so the world can tell us when
// Box2D drops the joint with one of its bodies.
struct HingeJoint2D::State {
  b2World* world = nullptr;
  b2RevoluteJoint* joint = nullptr;
  // The static body a hinge pinned to the world holds on to; kept while the joint re-forms.
  b2Body* ground = nullptr;
  bool reportedNoBody = false;
};

HingeJoint2D::HingeJoint2D() : state_(std::make_unique<State>()) {}

HingeJoint2D::~HingeJoint2D() { Unform(); }

void HingeJoint2D::SetAnchor(Vector2 local) {
  anchor_ = local;
  // The next fixed step re-forms the joint, which also makes the pose at that moment the new angle
  // 0.
  Unform();
}

void HingeJoint2D::SetConnectedBody(RigidBody2D* body) {
  connected_ = body;
  // Remembered apart from the reference, so a connected body that later dies is not mistaken for a
  // pin to the world.
  wantsConnection_ = body != nullptr;
  Unform();
}

void HingeJoint2D::SetLimits(bool use, float lowerDegrees, float upperDegrees) {
  assert(!use || lowerDegrees <= upperDegrees);
  useLimits_ = use;
  lower_ = lowerDegrees;
  upper_ = upperDegrees;
  ApplySettings();
}

void HingeJoint2D::SetMotor(bool use, float degreesPerSecond, float maxTorque) {
  useMotor_ = use;
  motorSpeed_ = degreesPerSecond;
  maxTorque_ = maxTorque;
  ApplySettings();
}

bool HingeJoint2D::formed() const { return state_->joint != nullptr; }

float HingeJoint2D::jointAngle() const {
  return state_->joint ? state_->joint->GetJointAngle() * Mathf::Rad2Deg : 0.0f;
}

Vector2 HingeJoint2D::worldAnchor() const {
  if (state_->joint) {
    const b2Vec2 p = state_->joint->GetAnchorB();
    return {p.x, p.y};
  }
  return Vector2(transform().TransformPoint(Vector3(anchor_)));
}

void HingeJoint2D::FixedUpdate() {
  if (!state_->joint) Form();
}

void HingeJoint2D::OnDisable() { Unform(); }
void HingeJoint2D::OnDestroy() { Unform(); }

void HingeJoint2D::Form() {
  PhysicsWorld& physics = PhysicsWorld::GetOrAdd();
  physics.Flush();
  RigidBody2D* own = gameObject()->GetComponent<RigidBody2D>();
  b2Body* host = own ? Box2DBody(*own) : nullptr;
  if (!host) {
    // A body that exists but is not yet made in Box2D is waited for silently; only a missing
    // component is logged, and once.
    if (!own && !state_->reportedNoBody) {
      Debug::LogError("HingeJoint2D on '{}': the object has no RigidBody2D to pin", name());
      state_->reportedNoBody = true;
    }
    return;
  }
  b2World& world = Box2DWorld(physics);
  b2Body* other = nullptr;
  if (wantsConnection_) {
    RigidBody2D* c = connected_.Get();
    other = c ? Box2DBody(*c) : nullptr;
    if (!other || other == host) return;
  } else {
    if (!state_->ground) {
      b2BodyDef def;
      def.type = b2_staticBody;
      state_->ground = world.CreateBody(&def);
    }
    other = state_->ground;
  }
  const Vector3 s = transform().lossyScale();
  // GetWorldPoint applies position and rotation but no scale, so scale goes in first: anchor x 0.5
  // at scale 2 lies 1 unit out.
  const b2Vec2 at = host->GetWorldPoint(b2Vec2(anchor_.x * s.x, anchor_.y * s.y));
  b2RevoluteJointDef def;
  // The host is body B, so its anticlockwise turn reads positive. Formed with host at 30° and
  // other at 10°, a host turned to 50° reads 20°.
  def.Initialize(other, host, at);
  def.collideConnected = false;
  def.userData.pointer = reinterpret_cast<uintptr_t>(state_.get());
  state_->world = &world;
  state_->joint = static_cast<b2RevoluteJoint*>(world.CreateJoint(&def));
  ApplySettings();
}

void HingeJoint2D::ApplySettings() {
  b2RevoluteJoint* j = state_->joint;
  if (!j) return;
  j->EnableLimit(useLimits_);
  // Skipped when limits are off, as the bounds may then be out of order.
  if (useLimits_) j->SetLimits(lower_ * Mathf::Deg2Rad, upper_ * Mathf::Deg2Rad);
  j->EnableMotor(useMotor_);
  j->SetMotorSpeed(motorSpeed_ * Mathf::Deg2Rad);
  j->SetMaxMotorTorque(maxTorque_);
  j->GetBodyB()->SetAwake(true);
}

void HingeJoint2D::Unform() {
  State& s = *state_;
  if (!s.world) return;
  assert(!s.world->IsLocked());
  // The joint goes before the ground, since destroying the ground first would take the joint with
  // it.
  if (s.joint) s.world->DestroyJoint(s.joint);
  if (s.ground) s.world->DestroyBody(s.ground);
  s.joint = nullptr;
  s.ground = nullptr;
  s.world = nullptr;
}

namespace detail {

void JointGoing(b2Joint* joint, bool withWorld) {
  auto* s = reinterpret_cast<HingeJoint2D::State*>(joint->GetUserData().pointer);
  if (!s) return;
  s->joint = nullptr;
  // Inside b2World::DestroyBody the ground must stay: destroying it there would drop this
  // joint a second time. It is reused when the joint forms again, or goes with the hinge.
  if (withWorld) {
    // The dying world frees the ground body itself, so the pointers are only dropped.
    s->ground = nullptr;
    s->world = nullptr;
  }
}

namespace {

struct Goodbyes : b2DestructionListener {
  void SayGoodbye(b2Joint* joint) override { JointGoing(joint, false); }
  void SayGoodbye(b2Fixture*) override {}
};

}  // namespace

b2DestructionListener* JointListener() {
  static Goodbyes listener;
  return &listener;
}

// Box2D's world destructor does not call the destruction listener, so the joints are walked by
// hand while the world still lives.
void ForgetJoints(b2World& world) {
  for (b2Joint* j = world.GetJointList(); j; j = j->GetNext()) JointGoing(j, true);
}

}  // namespace detail

}  // namespace engine
