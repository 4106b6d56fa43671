/*
 * Plays a short scale animation on the "Art" child, started afresh by a new collision.
 */
#include "game/content/bumper_pop.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace nimbrel {

using namespace engine;

void BumperPop::Start() {
  // Without that child art_ stays empty and Update does nothing.
  if (Transform* art = transform().Find("Art")) {
    art_ = art->gameObject();
    restScale_ = art->localScale();
  }
}

void BumperPop::OnCollisionEnter2D(const Collision2D&) { age_ = 0; }

void BumperPop::Update() {
  GameObject* art = art_.Get();
  if (!art || age_ < 0) return;
  age_ += Time::deltaTime();
  const float t = seconds > 0 ? age_ / seconds : 1;
  if (t >= 1) {
    art->transform.SetLocalScale(restScale_);
    age_ = -1;
    return;
  }
  // Quick to swell, slower to settle.
  const float s = 1 + swell * std::sin(Mathf::PI * std::sqrt(t));
  // The square root puts the peak a quarter of the way in: by default 1.18 times the size at
  // 0.0625 seconds.
  art->transform.SetLocalScale({restScale_.x * s, restScale_.y * s, restScale_.z});
}

}  // namespace nimbrel
