/*
 * Turns the interactable state and the pointer state into a tint on the target graphic. Pointer
 * events update pointerDown_ and tint at once, while LateUpdate repeats the work each frame,
 * because a change to `interactable`, the colours or a canvas group does not call back here.
 * Button adds the click.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable && CanvasGroup::AllowsInteraction(*gameObject());
}

bool Selectable::IsPressed() const {
  if (!pointerDown_ || !isActiveAndEnabled()) return false;
  EventSystem* es = EventSystem::current();
  // pointerDown_ stays set when the pointer slides off, so the hover state is asked for
  // separately.
  return es && es->IsPressedAndHovered(gameObject());
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  ApplyTint();
}

void Selectable::LateUpdate() { ApplyTint(); }

void Selectable::OnDisable() {
  // Clears the press, so the control does not look held when enabled again.
  pointerDown_ = false;
  if (Graphic* g = targetGraphic.Get()) g->SetTint(Color::white());
}

void Selectable::OnPointerDown(const PointerEventData&) {
  pointerDown_ = true;
  ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
  pointerDown_ = false;
  ApplyTint();
}

void Selectable::ApplyTint() {
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  // Disabled wins over pressed, even when the control is switched off mid-press.
  if (!IsInteractable()) g->SetTint(colors.disabledColor);
  else if (IsPressed()) g->SetTint(colors.pressedColor);
  else g->SetTint(colors.normalColor);
}

void Button::OnPointerClick(const PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Raise();
}

}  // namespace engine
