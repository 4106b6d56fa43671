#pragma once

// The UI event system: turns the primary pointer into presses, clicks and drags on UI
// controls, right after input is polled and before any Update, so the gameplay can ask on
// the frame of a press whether that press went to a control. It also keeps the selection
// and hands typed text to the focused input field, as the input system's text sink.
//
// A press goes to the topmost graphic under the pointer (last drawn wins) that accepts
// hits; from there the nearest object upwards with a pointer handler takes it, and every
// active behaviour on that object hears OnPointerDown. A graphic with no handler above it
// swallows the press; a dialog's Shield takes it as a control, so the game below does not
// see it either.
// A click is a release over the same object that took the press. Once the pointer has
// moved dragThreshold units, the nearest object with a drag handler hears OnBeginDrag /
// OnDrag / OnEndDrag, and a press that another object took is cancelled (no click: a drag
// over a list of buttons presses none).

#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/input/input.h"

namespace engine {

class GameObject;
class Graphic;
class InputField;

struct PointerEventData {
  Vector2 position;       // where the pointer is now, UI space
  Vector2 pressPosition;  // where it went down
  Vector2 delta;          // movement since the previous event
  Ref<GameObject> pointerPress;  // the object that took the press, if still eligible
  Ref<GameObject> pointerDrag;   // the object that takes the drag
  Ref<GameObject> pointerEnter;  // the object under the pointer
  bool dragging = false;
  bool eligibleForClick = false;
  float pressTime = 0;
};

// Implemented by behaviours that take pointer events for their object; the event system
// looks for the nearest object with one. Events then go to every behaviour on the object.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool HandlesPress() const { return true; }
  virtual bool HandlesDrag() const { return false; }
  // A press this handler takes belongs to the UI, not to the game below it
  // (IsPointerOverControl): interactable controls, a dialog's shield.
  virtual bool IsControl() const { return false; }
};

class EventSystem : public EngineSystem, public TextSink {
 public:
  // The current engine's event system, or nullptr when it has none (the first canvas to
  // wake makes it, with the canvas root).
  static EventSystem* current();
  // Becomes `input`'s text sink for as long as it lives.
  explicit EventSystem(InputSystem& input);
  ~EventSystem() override;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  int order() const override { return 100; }
  void OnInput() override;

  // The control that holds the selection: set by a press on an interactable control,
  // cleared by a press anywhere else.
  GameObject* currentSelectedGameObject() const;
  void SetSelectedGameObject(GameObject* obj);
  // The press of this frame (or the press still held) went to an interactable control.
  bool IsPointerOverControl() const;
  // Some graphic that takes hits is under the pointer.
  bool IsPointerOverGameObject() const;
  // The object taking the current press, and whether the pointer is over it now.
  GameObject* pressedObject() const { return pointer_.pointerPress.Get(); }
  bool IsPressedAndHovered(const GameObject* obj) const;

  // The topmost hit-taking graphic at `p` in UI space, or nullptr.
  Graphic* Raycast(Vector2 p) const;

  float dragThreshold = 10;

  // Text for the focused input field, from the input source (or a test).
  bool WantsText() const override { return FocusedField() != nullptr; }
  void OnTextInput(std::string_view utf8) override;
  void OnComposition(std::string_view utf8, int cursor) override;
  bool OnEditKey(EditKey key) override;

 private:
  void Press(Vector2 p);
  void Move(Vector2 p);
  void Release(Vector2 p);
  void Send(GameObject* target, void (Component::*hook)(const PointerEventData&));
  static GameObject* FindHandler(GameObject* from, bool drag);
  InputField* FocusedField() const;

  InputSystem& input_;
  PointerEventData pointer_;
  bool pressing_ = false;
  bool pressWentToControl_ = false;
  Ref<GameObject> hovered_;
  Ref<GameObject> selected_;
};

}  // namespace engine
