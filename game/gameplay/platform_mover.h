#pragma once

// A platform that travels to and fro: its kinematic body follows
//   start + axis × travel × sin(2π t / period)
// with t the game time since the play began, so it moves the same way in every play and
// carries whatever rests on it.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class RigidBody2D;
}

namespace nimbrel {

class PlatformMover : public engine::Behaviour {
 public:
  engine::Vector2 axis{1, 0};  // world direction, unit length
  float travel = 1;            // world units from the start to either end
  float period = 4;            // seconds for a round trip

  void Start() override;
  void FixedUpdate() override;

 private:
  engine::Ref<engine::RigidBody2D> body_;
  engine::Vector2 start_;
  double time_ = 0;
};

}  // namespace nimbrel
