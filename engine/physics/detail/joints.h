#pragma once

// For the physics world. Box2D destroys the joints of a body it destroys, and frees every
// joint with the world; through these the joint components hear of it and drop what they
// held, instead of keeping a dead joint.

class b2DestructionListener;
class b2Joint;
class b2World;

namespace engine::detail {

// The listener the world installs: it tells a joint's component that the joint is going.
b2DestructionListener* JointListener();
// Called by the world just before it goes, for the joints that are left.
void ForgetJoints(b2World& world);
// `joint` is going, alone or `withWorld`.
void JointGoing(b2Joint* joint, bool withWorld);

}  // namespace engine::detail
