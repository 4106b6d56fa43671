#pragma once

// The base of controls the player presses (buttons, input fields): the interactable switch
// and the colour tint of the target graphic for the normal, pressed and disabled looks.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"

namespace engine {

class Graphic;

struct ColorBlock {
  Color normalColor = Color::white();
  Color pressedColor = Color::FromBytes(200, 200, 200);
  Color disabledColor = Color::FromBytes(200, 200, 200, 128);
};

class Selectable : public Behaviour, public PointerHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // the Graphic on the same object when left empty
  ColorBlock colors;

  // Interactable, and no canvas group above forbids it.
  bool IsInteractable() const;
  // Held down by the pointer, which is still over it.
  bool IsPressed() const;
  bool IsControl() const override { return IsInteractable(); }

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;

 protected:
  void ApplyTint();
  bool pointerDown_ = false;
};

}  // namespace engine
