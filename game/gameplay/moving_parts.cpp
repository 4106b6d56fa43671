/*
 * Turns belt rollers, pushes the bodies that rest on a belt, blinks wires, and clears those wires
 * once a ball hits the switch. The animations run as coroutines that advance once per frame or on
 * a timer, while the collision callbacks drive the belt's push and the switch. The switch finds
 * its wires by searching for their type, so nothing has to link them beforehand.
 */
#include "game/gameplay/moving_parts.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"

namespace nimbrel {

using namespace engine;

void ConveyorController::Start() {
  const bool right = rotateDirection == RotateDirection::Right;
  direction = right ? Vector2{1, 0} : Vector2{-1, 0};
  dir = right ? -1 : 1;  // clockwise carries to the right
  Run(dir);
}

void ConveyorController::Run(int turning) {
  for (auto& child : gameObject()->children()) StartCoroutine(RotateObject(child.get(), turning));
}

Routine ConveyorController::RotateObject(Ref<GameObject> ob, int turning) {
  // The reference is checked again each frame, so the routine ends by itself once its roller is
  // destroyed.
  while (GameObject* roller = ob.Get()) {
    Transform& t = roller->transform;
    t.SetLocalRotation(t.localRotation() * Quaternion::AngleZ(rotateSpeed * turning * Time::deltaTime()));
    co_await NextFrame{};
  }
}

void ConveyorController::OnCollisionStay2D(const Collision2D& collision) {
  if (RigidBody2D* body = collision.rigidbody) AddForceForObject(*body);
}

void ConveyorController::AddForceForObject(RigidBody2D& body) {
  const Vector2 v = body.velocity();
  // Scaling by mass makes the acceleration independent of it: with rotateSpeed 100, a resting body
  // of mass 3 gets a force of 6 along the belt, an acceleration of 2.
  const Vector2 force = direction * ((rotateSpeed / 50.0f - v.x) * body.mass());
  body.AddForce(force, ForceMode2D::Force);
}

void WireController::Start() { StartCoroutine(Loop()); }

Routine WireController::Loop() {
  for (;;) {
    // Starting from -1, the first pass gives 1, so the first child shows first.
    counter = -counter;
    Transform& t = transform();
    if (t.childCount() >= 2) {
      t.GetChild(0)->gameObject()->SetActive(counter >= 0);
      t.GetChild(1)->gameObject()->SetActive(counter < 0);
    }
    co_await Seconds{0.2f};
  }
}

void WireDestroyer::OnCollisionEnter2D(const Collision2D& collision) {
  // The flag keeps a second touch during the shrinking from starting another routine.
  if (!collision.gameObject->CompareTag("Ball") || isScaled) return;
  isScaled = true;
  for (WireController* wire : FindObjectsOfType<WireController>()) Destroy(wire->gameObject());
  StartCoroutine(ScaleDown());
}

Routine WireDestroyer::ScaleDown() {
  const Vector3 s = transform().localScale();
  const Vector2 start{s.x, s.y};
  const Vector2 end{s.x, 0};
  float t = 0;
  for (;;) {
    if (t >= 0.5f) {
      Destroy(gameObject());
      co_return;
    }
    t += Time::deltaTime();
    // The factor 2 brings the height to zero at 0.5 s, when the loop destroys the switch.
    Vector2 now = Vector2::Lerp(start, end, Mathf::Clamp01(2 * t));
    transform().SetLocalScale({now.x, now.y, 0});
    co_await NextFrame{};
  }
}

}  // namespace nimbrel
