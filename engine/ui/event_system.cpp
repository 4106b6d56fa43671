#include "engine/ui/event_system.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"

namespace engine {

EventSystem* EventSystem::current() {
  Engine* e = Engine::Current();
  return e ? e->GetOrAddSystem<EventSystem>() : nullptr;
}

EventSystem::EventSystem() = default;
EventSystem::~EventSystem() = default;

void EventSystem::AddCanvas(Canvas* c) {
  for (auto& r : canvases_)
    if (r.Get() == c) return;
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
  canvases_.push_back(c);
}

void EventSystem::RemoveCanvas(Canvas* c) {
  std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.Get() == c; });
}

// Hits --------------------------------------------------------------------------------

namespace {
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
  // Drawing order, so the last hit is the topmost.
  for (Canvas* c : Canvas::ActiveRootCanvases()) RaycastTree(*c->gameObject(), p, best);
  return best;
}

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
  const PointerEventData data = pointer_;
  for (auto& r : list)
    if (Component* c = r.Get(); c && c->isActiveAndEnabled()) (c->*hook)(data);
}

// The frame ----------------------------------------------------------------------------

void EventSystem::OnInput() {
  // Joining the renderer here, before any render step, means the first frame shows the UI.
  if (!renderer_) renderer_ = std::make_unique<CanvasRenderer>();
  renderer_->Attach();
  Canvas::LayoutAll();
  const InputSystem* input = Engine::Get().GetSystem<InputSystem>();
  if (!input) return;
  const InputSystem& in = *input;
  const Vector2 p = in.pointerPosition;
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
  bool control = sel && sel->isActiveAndEnabled() && sel->IsInteractable();
  SetSelectedGameObject(control ? press : nullptr);
  pressWentToControl_ = control;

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
    hovered_ = FindHandler(pointer_.pointerEnter.Get(), false);
  }
  GameObject* drag = pointer_.pointerDrag.Get();
  if (!drag) return;
  if (!pointer_.dragging &&
      (p - pointer_.pressPosition).SqrMagnitude() >= dragThreshold * dragThreshold) {
    pointer_.dragging = true;
    Send(drag, &Component::OnBeginDrag);
    drag = pointer_.pointerDrag.Get();
  }
  if (!pointer_.dragging || !drag) return;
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
  if (pointer_.dragging && pointer_.delta != Vector2{}) Send(pointer_.pointerDrag.Get(), &Component::OnDrag);

  Graphic* hit = Raycast(p);
  GameObject* over = hit ? hit->gameObject() : nullptr;
  pointer_.pointerEnter = over;
  GameObject* press = pointer_.pointerPress.Get();
  Send(press, &Component::OnPointerUp);
  if (press && pointer_.eligibleForClick && press == FindHandler(over, false))
    Send(press, &Component::OnPointerClick);
  if (pointer_.dragging) Send(pointer_.pointerDrag.Get(), &Component::OnEndDrag);

  pressing_ = false;
  pressWentToControl_ = false;
  hovered_.Reset();
  pointer_.pointerPress.Reset();
  pointer_.pointerDrag.Reset();
  pointer_.dragging = false;
  pointer_.eligibleForClick = false;
}

void EventSystem::OnRender() {
  if (!renderer_) renderer_ = std::make_unique<CanvasRenderer>();
  renderer_->Attach();
}

// Selection ----------------------------------------------------------------------------

GameObject* EventSystem::currentSelectedGameObject() const { return selected_.Get(); }

void EventSystem::SetSelectedGameObject(GameObject* obj) {
  GameObject* old = selected_.Get();
  if (old == obj) return;
  selected_ = obj;
  if (old)
    if (auto* f = old->GetComponent<InputField>()) f->DeactivateInputField();
  if (obj)
    if (auto* f = obj->GetComponent<InputField>(); f && f->isActiveAndEnabled()) f->ActivateInputField();
}

bool EventSystem::IsPointerOverControl() const { return pressing_ && pressWentToControl_; }

bool EventSystem::IsPointerOverGameObject() const {
  // Asked rarely, so worked out on demand rather than every frame.
  Engine* e = Engine::Current();
  const InputSystem* in = e ? e->GetSystem<InputSystem>() : nullptr;
  return in && Raycast(in->pointerPosition) != nullptr;
}

bool EventSystem::IsPressedAndHovered(const GameObject* obj) const {
  return pressing_ && obj && hovered_.Get() == obj;
}

// Text input ---------------------------------------------------------------------------

InputField* EventSystem::FocusedField() const {
  GameObject* s = selected_.Get();
  if (!s) return nullptr;
  auto* f = s->GetComponent<InputField>();
  return f && f->isActiveAndEnabled() && f->isFocused() ? f : nullptr;
}

void EventSystem::SendTextInput(std::string_view utf8) {
  if (InputField* f = FocusedField()) f->InsertText(utf8);
}

void EventSystem::SendComposition(std::string_view utf8, int cursor) {
  if (InputField* f = FocusedField()) f->SetComposition(utf8, cursor);
}

void EventSystem::SendKey(UIKey key) {
  if (InputField* f = FocusedField()) f->HandleKey(key);
}

bool EventSystem::HandleSdlEvent(const SDL_Event& e) {
  // Escape that cancelled an edit must not also reach the game as the back key.
  if (e.type == SDL_KEYUP && e.key.keysym.sym == SDLK_ESCAPE && swallowEscapeUp_) {
    swallowEscapeUp_ = false;
    return true;
  }
  if (!FocusedField()) return false;
  switch (e.type) {
    case SDL_TEXTINPUT: SendTextInput(e.text.text); return true;
    case SDL_TEXTEDITING: SendComposition(e.edit.text, e.edit.start); return true;
    case SDL_KEYDOWN: {
      switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE: SendKey(UIKey::Backspace); return true;
        case SDLK_DELETE: SendKey(UIKey::Delete); return true;
        case SDLK_LEFT: SendKey(UIKey::Left); return true;
        case SDLK_RIGHT: SendKey(UIKey::Right); return true;
        case SDLK_HOME: SendKey(UIKey::Home); return true;
        case SDLK_END: SendKey(UIKey::End); return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: SendKey(UIKey::Return); return true;
        case SDLK_ESCAPE:
          SendKey(UIKey::Escape);
          swallowEscapeUp_ = true;
          return true;
        default: return false;
      }
    }
    default: return false;
  }
}

}  // namespace engine
