#pragma once

// The switch of the game's extra features: while it is on, the end of every level is
// captured for the share panel. One persistent instance, set in the first scene.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace nimbrel {

class PremiumFeaturesManager : public engine::Behaviour {
 public:
  static inline engine::Ref<PremiumFeaturesManager> Instance;

  bool enablePremiumFeatures = false;

  void Awake() override;
};

}  // namespace nimbrel
