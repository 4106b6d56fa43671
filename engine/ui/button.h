#pragma once

// A push button: a click (release over the button that took the press) raises onClick
// while the button is interactable.

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable {
 public:
  Event<> onClick;

  void OnPointerClick(const PointerEventData&) override;
};

}  // namespace engine
