#include "game/gameplay/platform_mover.h"

#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body_2d.h"

namespace nimbrel {

using namespace engine;

void PlatformMover::Start() {
  body_ = GetComponent<RigidBody2D>();
  start_ = Vector2(transform().position());
}

void PlatformMover::FixedUpdate() {
  RigidBody2D* body = body_.Get();
  if (!body || period <= 0) return;
  const float dt = Time::fixedDeltaTime();
  time_ += dt;
  // The velocity that lands the body on its path at the end of this step: no drift builds
  // up, and bodies riding on it see a smooth speed.
  const float phase = static_cast<float>(2 * std::numbers::pi * time_ / period);
  const Vector2 target = start_ + axis * (travel * std::sin(phase));
  body->SetVelocity((target - body->position()) / dt);
}

}  // namespace nimbrel
