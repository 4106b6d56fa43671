/*
 * Takes the pointer through a cycle of press, moves and release, and keeps the selection that
 * routes typed text to an input field. OnInput calls at most one of Press, Move and Release per
 * frame; Press records in pointer_ which objects take the press and the drag, and the later steps
 * read them back through Ref handles, since a handler may destroy an object in between. Send
 * delivers each event to the target's active components. pressing_ is true from Press until the
 * end of Release and gates the hover and control queries.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_root.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"

namespace engine {

EventSystem* EventSystem::current() {
  Engine* e = Engine::Current();
  return e ? e->GetSystem<EventSystem>() : nullptr;
}

EventSystem::EventSystem(InputSystem& input) : input_(input) { input_.SetTextSink(this); }

EventSystem::~EventSystem() {
  // Another sink may have been set since, and that one must stay.
  if (input_.textSink() == this) input_.SetTextSink(nullptr);
}

namespace {
// Visits components, then children, in the same order as the canvas renderer's walk, and
// overwrites best on each hit, so the last one found is the one drawn on top.
void RaycastTree(const GameObject& obj, Vector2 p, Graphic*& best) {
  if (!obj.activeInHierarchy()) return;
  for (auto& c : obj.components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->isActiveAndEnabled() && g->HitTest(p))
      best = g;
  for (auto& ch : obj.children()) RaycastTree(*ch, p, best);
}
}  // namespace

Graphic* EventSystem::Raycast(Vector2 p) const {
  Graphic* best = nullptr;
  const CanvasRoot* root = CanvasRoot::Find();
  if (!root) return nullptr;
  // Drawing order, so the last hit is the topmost.
  for (Canvas* c : root->ActiveRootCanvases()) RaycastTree(*c->gameObject(), p, best);
  return best;
}

// The search starts at the object itself and passes over disabled handlers. Press and drag are
// looked up separately, so a button inside a scrolling list can take the press while the list
// takes the drag.
GameObject* EventSystem::FindHandler(GameObject* from, bool drag) {
  for (GameObject* o = from; o; o = o->parent())
    for (auto& c : o->components()) {
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      if (h && c->isActiveAndEnabled() && (drag ? h->HandlesDrag() : h->HandlesPress())) return o;
    }
  return nullptr;
}

void EventSystem::Send(GameObject* target, void (Component::*hook)(const PointerEventData&)) {
  if (!target) return;
  // Handlers may add, remove or destroy components: walk a snapshot of handles.
  std::vector<Ref<Component>> list;
  list.reserve(target->components().size());
  for (auto& c : target->components()) list.emplace_back(c.get());
  // The copy gives each handler the same event, even if one of them changes pointer_ through a
  // call back into this system.
  const PointerEventData data = pointer_;
  for (auto& r : list)
    if (Component* c = r.Get(); c && c->isActiveAndEnabled()) (c->*hook)(data);
}

void EventSystem::OnInput() {
  const InputSystem& in = input_;
  const Vector2 p = in.pointerPosition;
  // A press is tested first. If press and release arrive in the same frame, the press is handled
  // now and the last branch closes it on the next frame, when the pointer is no longer held.
  if (in.pointerPressed) {
    Press(p);
  } else if (pressing_ && in.pointerReleased) {
    Release(p);
  } else if (pressing_ && in.pointerHeld) {
    Move(p);
  } else if (pressing_ && !in.pointerHeld) {
    Release(p);  // the press ended without a release this object saw
  }
}

void EventSystem::Press(Vector2 p) {
  if (pressing_) Release(pointer_.position);  // a release we never saw: close that press first
  pointer_ = PointerEventData{};
  pointer_.position = pointer_.pressPosition = p;
  pointer_.pressTime = Time::time();

  Graphic* hit = Raycast(p);
  GameObject* over = hit ? hit->gameObject() : nullptr;
  GameObject* press = FindHandler(over, false);
  GameObject* drag = FindHandler(over, true);
  pointer_.pointerEnter = over;
  pointer_.pointerPress = press;
  pointer_.pointerDrag = drag;
  pointer_.eligibleForClick = press != nullptr;
  pressing_ = true;
  hovered_ = press;

  // The selection moves before anyone hears the press, so a handler that asks sees it.
  Selectable* sel = press ? press->GetComponent<Selectable>() : nullptr;
  // Pressing anything but an interactable control passes nullptr, which clears the selection and
  // deactivates the input field that had it.
  SetSelectedGameObject(sel && sel->isActiveAndEnabled() && sel->IsInteractable() ? press : nullptr);
  pressWentToControl_ = false;
  // Settled before OnPointerDown is sent, because a handler may disable or remove the component
  // that claims the press.
  if (press)
    for (auto& c : press->components())
      if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled() && h->IsControl())
        pressWentToControl_ = true;

  Send(press, &Component::OnPointerDown);
}

void EventSystem::Move(Vector2 p) {
  pointer_.delta = p - pointer_.position;
  pointer_.position = p;
  const bool moved = pointer_.delta != Vector2{};
  // Only a pressed control's look depends on what is under the pointer; a drag needs no hits.
  if (moved && pointer_.pointerPress) {
    Graphic* hit = Raycast(p);
    pointer_.pointerEnter = hit ? hit->gameObject() : nullptr;
    // Stores the handler's object rather than the graphic hit, so a label lying over its button
    // still counts as hovering the button.
    hovered_ = FindHandler(pointer_.pointerEnter.Get(), false);
  }
  GameObject* drag = pointer_.pointerDrag.Get();
  if (!drag) return;
  // Distance is measured from where the press began, not from the last frame, so slow movement
  // adds up. Squares are compared: with a threshold of 10, an offset of (6, 8) gives 36 + 64 = 100
  // and starts the drag.
  if (!pointer_.dragging &&
      (p - pointer_.pressPosition).SqrMagnitude() >= dragThreshold * dragThreshold) {
    pointer_.dragging = true;
    Send(drag, &Component::OnBeginDrag);
    // OnBeginDrag may have destroyed the object, so the handle is read again.
    drag = pointer_.pointerDrag.Get();
  }
  if (!pointer_.dragging || !drag) return;
  // Resetting pointerPress makes this cancel run once per drag. When one object takes both press
  // and drag, it keeps the press and can still be clicked on release.
  if (GameObject* press = pointer_.pointerPress.Get(); press && press != drag) {
    Send(press, &Component::OnPointerUp);
    pointer_.eligibleForClick = false;
    pointer_.pointerPress.Reset();
  }
  if (moved) Send(drag, &Component::OnDrag);
}

void EventSystem::Release(Vector2 p) {
  pointer_.delta = p - pointer_.position;
  pointer_.position = p;
  // OnInput does not call Move in the frame of a release, so the last stretch of a drag is
  // delivered here.
  if (pointer_.dragging && pointer_.delta != Vector2{}) Send(pointer_.pointerDrag.Get(), &Component::OnDrag);

  Graphic* hit = Raycast(p);
  GameObject* over = hit ? hit->gameObject() : nullptr;
  pointer_.pointerEnter = over;
  GameObject* press = pointer_.pointerPress.Get();
  Send(press, &Component::OnPointerUp);
  if (press && pointer_.eligibleForClick && press == FindHandler(over, false))
    Send(press, &Component::OnPointerClick);
  if (pointer_.dragging) Send(pointer_.pointerDrag.Get(), &Component::OnEndDrag);

  // Cleared only after the handlers have run, so during OnPointerUp, OnPointerClick and OnEndDrag
  // IsPointerOverControl still answers for this press.
  pressing_ = false;
  pressWentToControl_ = false;
  hovered_.Reset();
  pointer_.pointerPress.Reset();
  pointer_.pointerDrag.Reset();
  pointer_.dragging = false;
  pointer_.eligibleForClick = false;
}

GameObject* EventSystem::currentSelectedGameObject() const { return selected_.Get(); }

void EventSystem::SetSelectedGameObject(GameObject* obj) {
  GameObject* old = selected_.Get();
  if (old == obj) return;
  // Stored before the fields are told, so a field that asks sees the new selection, and a nested
  // call with the same object returns at once.
  selected_ = obj;
  if (old)
    if (auto* f = old->GetComponent<InputField>()) f->DeactivateInputField();
  if (obj)
    if (auto* f = obj->GetComponent<InputField>(); f && f->isActiveAndEnabled()) f->ActivateInputField();
}

bool EventSystem::IsPointerOverControl() const { return pressing_ && pressWentToControl_; }

bool EventSystem::IsPointerOverGameObject() const {
  // Asked rarely, so worked out on demand rather than every frame.
  return Raycast(input_.pointerPosition) != nullptr;
}

bool EventSystem::IsPressedAndHovered(const GameObject* obj) const {
  return pressing_ && obj && hovered_.Get() == obj;
}

// Being selected is not enough: the field must also be active and focused, or text and keys go
// nowhere.
InputField* EventSystem::FocusedField() const {
  GameObject* s = selected_.Get();
  if (!s) return nullptr;
  auto* f = s->GetComponent<InputField>();
  return f && f->isActiveAndEnabled() && f->isFocused() ? f : nullptr;
}

void EventSystem::OnTextInput(std::string_view utf8) {
  if (InputField* f = FocusedField()) f->InsertText(utf8);
}

void EventSystem::OnComposition(std::string_view utf8, int cursor) {
  if (InputField* f = FocusedField()) f->SetComposition(utf8, cursor);
}

bool EventSystem::OnEditKey(EditKey key) {
  InputField* f = FocusedField();
  if (!f) return false;
  f->HandleKey(key);
  return true;
}

}  // namespace engine
