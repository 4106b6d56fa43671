#pragma once

// Takes every press that reaches it and passes none on. Laid over the screen under a modal
// dialog (with a graphic that takes hits, drawn dim or not at all), it keeps presses from
// the controls below, and as a control of its own from the game too. onClick hears a tap
// on it: a tap beside the dialog, which may close it.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/event_system.h"

namespace engine {

class Shield : public Behaviour, public PointerHandler {
 public:
  Event<> onClick;

  bool IsControl() const override { return true; }
  void OnPointerClick(const PointerEventData&) override { onClick.Raise(); }
};

}  // namespace engine
