#pragma once

// A bumper's picture swells for a moment when something hits it, so that the bounce reads
// as the bumper's doing. Only the picture moves; the collider keeps its size.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nimbrel {

class BumperPop : public engine::Behaviour {
 public:
  float swell = 0.18f;    // extra size at the peak, as a fraction
  float seconds = 0.25f;  // length of one pop

  bool popping() const { return age_ >= 0; }

  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  engine::Ref<engine::GameObject> art_;
  engine::Vector3 restScale_{1, 1, 1};
  float age_ = -1;  // seconds into the pop; negative when at rest
};

}  // namespace nimbrel
