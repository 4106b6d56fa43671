#pragma once

// Turns a kinematic body steadily about its own origin, from the start of the play.

#include "engine/core/component.h"

namespace nimbrel {

class Spinner : public engine::Behaviour {
 public:
  float degreesPerSecond = 60;  // anticlockwise when positive

  void Start() override;
};

}  // namespace nimbrel
