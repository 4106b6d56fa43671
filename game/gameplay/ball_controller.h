#pragma once

// On each of the two balls: they decide the outcome. Touching the other ball wins; leaving
// the screen at the sides or the bottom, or touching something deadly, loses.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class RigidBody2D;
}

namespace nimbrel {

class GameManager;

class BallController : public engine::Behaviour {
 public:
  engine::Ref<GameManager> gameManager;
  engine::Ref<engine::RigidBody2D> rigid2D;

  // How far past an edge, as a share of the screen, the centre may go before it is lost.
  static constexpr float kOffScreenMargin = 0.015f;

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  void Lose();
};

}  // namespace nimbrel
