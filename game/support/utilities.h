#pragma once

// Small helpers every screen uses: the button click sound.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Corbel {

class Utilities : public engine::Behaviour {
 public:
  static inline engine::Ref<Utilities> Instance;

  // The click every button plays, through SoundManager::Instance.
  void PlayButtonSound();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace Corbel
