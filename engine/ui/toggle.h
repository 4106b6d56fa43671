#pragma once

// A switch the player turns on and off with a click: `graphic` (the check mark) shows
// while it is on. onValueChanged hears every change, made by a click or by SetIsOn.

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Toggle : public Selectable {
 public:
  Ref<Graphic> graphic;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // `notify` false sets the state without raising onValueChanged (a screen showing a
  // stored setting).
  void SetIsOn(bool on, bool notify = true);

  void Awake() override;
  void OnPointerClick(const PointerEventData&) override;

 private:
  void ShowState();
  bool isOn_ = false;
};

}  // namespace engine
