/*
 * Sets the body's angular velocity once at start; an object without a body is left alone.
 */
#include "game/gameplay/spinner.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigid_body_2d.h"

namespace nimbrel {

void Spinner::Start() {
  if (auto* body = GetComponent<engine::RigidBody2D>()) body->SetAngularVelocity(degreesPerSecond);
}

}  // namespace nimbrel
