#pragma once

// The obstacles with a behaviour of their own: conveyor belts, blinking wires and the
// switch that removes the wires when a ball presses it.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/levels/level_data.h"

namespace engine {
class RigidBody2D;
}

namespace nimbrel {

// A belt whose children are its rollers. The level builder sets the two settings right
// after creating the copy, before the belt starts.
class ConveyorController : public engine::Behaviour {
 public:
  float rotateSpeed = 0;  // degrees per second of the rollers; rotateSpeed / 50 is the belt speed
  RotateDirection rotateDirection = RotateDirection::Right;
  engine::Vector2 direction;  // push direction, set at start
  int dir = 0;                // roller turning sign, set at start

  void Start() override;
  void OnCollisionStay2D(const engine::Collision2D& collision) override;

  void Run(int turning);
  engine::Routine RotateObject(engine::Ref<engine::GameObject> ob, int turning);
  void AddForceForObject(engine::RigidBody2D& body);
};

// Blinks between its first two children every 0.2 s.
class WireController : public engine::Behaviour {
 public:
  int counter = -1;
  void Start() override;
  engine::Routine Loop();
};

// Fires once when a ball touches it: every wire goes, and the switch flattens away in 0.5 s.
class WireDestroyer : public engine::Behaviour {
 public:
  bool isScaled = false;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  engine::Routine ScaleDown();
};

}  // namespace nimbrel
