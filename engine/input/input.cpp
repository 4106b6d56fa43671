/*
 * Turns queued raw events into flags that hold for one frame, and answers the class-level reads
 * from them. BeginFrame first lets the source push its events, then takes them in order until one
 * would hide a press or release already seen this frame; that event and those behind it stay
 * queued. ScriptedInput is a source that derives such events from changes between its frames.
 */
#include "engine/input/input.h"

#include "engine/core/engine.h"

namespace engine {

namespace {
constexpr uint32_t KeyBit(KeyCode key) { return uint32_t{1} << static_cast<int>(key); }
// Shifting a 32-bit value by 32 or more is undefined, so the highest key must be bit 31 or lower.
static_assert(static_cast<int>(KeyCode::Count) <= 32);
}  // namespace

void InputSystem::BeginFrame() {
  if (source_) source_->Poll(*this);
  pointerPressed = pointerReleased = backReleased = false;
  keysPressed = 0;
  // Down, Up, Down arriving together take three frames: pressed, released, pressed again. Key
  // events queued behind a waiting pointer event wait with it.
  while (!queue_.empty()) {
    const RawInputEvent e = queue_.front();
    using K = RawInputEvent::Kind;
    if (e.kind == K::PointerDown) {
      if (pointerReleased) break;  // released already this frame: the new press waits
      if (!pointerHeld) pointerPressed = true;
      pointerHeld = true;
      pointerPosition = e.position;
    } else if (e.kind == K::PointerUp) {
      if (pointerPressed) break;  // pressed this frame: let the press be seen alone
      if (pointerHeld) pointerReleased = true;
      pointerHeld = false;
      pointerPosition = e.position;
    } else if (e.kind == K::PointerMove) {
      pointerPosition = e.position;
    } else if (e.kind == K::KeyDown) {
      keysPressed |= KeyBit(e.key);
      keysHeld |= KeyBit(e.key);
    } else if (e.kind == K::KeyUp) {
      // Leaves keysPressed alone, so a key tapped within one frame still answers GetKeyDown
      // although GetKey is already false.
      keysHeld &= ~KeyBit(e.key);
    } else {
      backReleased = true;
    }
    queue_.pop_front();
  }
}

void ScriptedInput::Poll(InputSystem& input) {
  if (wasDown_ < 0) wasDown_ = input.pointerHeld;
  // Past the last frame, a pointer still down is released once, where it is, so that it does not
  // stay held.
  if (next_ >= frames_.size()) {
    if (wasDown_) input.Push({RawInputEvent::Kind::PointerUp, input.pointerPosition});
    wasDown_ = false;
    return;
  }
  const PointerFrame& f = frames_[next_++];
  using K = RawInputEvent::Kind;
  // Frames up, down, down, up give a move, a press, a move and a release, each carrying its
  // frame's position.
  if (f.down && !wasDown_) input.Push({K::PointerDown, f.position});
  else if (!f.down && wasDown_) input.Push({K::PointerUp, f.position});
  else input.Push({K::PointerMove, f.position});
  if (f.back) input.Push({K::BackKey, f.position});
  wasDown_ = f.down;
}

namespace {
// The current engine's input, or none: without an input system the pointer stays up.
const InputSystem* Current() {
  const Engine* e = Engine::Current();
  return e ? e->GetSystem<InputSystem>() : nullptr;
}
}  // namespace

bool Input::GetMouseButtonDown(int button) {
  const InputSystem* in = Current();
  return button == 0 && in && in->pointerPressed;
}
bool Input::GetMouseButton(int button) {
  const InputSystem* in = Current();
  return button == 0 && in && in->pointerHeld;
}
bool Input::GetMouseButtonUp(int button) {
  const InputSystem* in = Current();
  return button == 0 && in && in->pointerReleased;
}
Vector3 Input::mousePosition() {
  const InputSystem* in = Current();
  return in ? Vector3(in->pointerPosition) : Vector3{};
}
bool Input::GetKeyUp(KeyCode key) {
  const InputSystem* in = Current();
  return key == KeyCode::Escape && in && in->backReleased;
}
bool Input::GetKeyDown(KeyCode key) {
  const InputSystem* in = Current();
  return in && (in->keysPressed & KeyBit(key));
}
bool Input::GetKey(KeyCode key) {
  const InputSystem* in = Current();
  return in && (in->keysHeld & KeyBit(key));
}

}  // namespace engine
