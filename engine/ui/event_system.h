#pragma once

// The UI event system: turns the primary pointer into presses, clicks and drags on UI
// controls, right after input is polled and before any Update, so the gameplay can ask on
// the frame of a press whether that press went to a control.
//
// A press goes to the topmost graphic under the pointer (last drawn wins) that accepts
// hits; from there the nearest object upwards with a pointer handler takes it, and every
// active behaviour on that object hears OnPointerDown. A click is a release over the same
// object that took the press. Once the pointer has moved dragThreshold units, the nearest
// object with a drag handler hears OnBeginDrag / OnDrag / OnEndDrag, and a press that
// another object took is cancelled (no click: a drag over a list of buttons presses none).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

union SDL_Event;

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class CanvasRenderer;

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
};

enum class UIKey { Backspace, Delete, Left, Right, Home, End, Return, Escape };

class EventSystem : public EngineSystem {
 public:
  // The current engine's event system, made on first use; nullptr when no engine runs.
  static EventSystem* current();
  EventSystem();
  ~EventSystem() override;

  int order() const override { return 100; }
  void OnInput() override;
  void OnRender() override;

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

  // Text for the focused input field. The window feeds SDL's events through HandleSdlEvent;
  // headless runs call the three below directly.
  void SendTextInput(std::string_view utf8);
  void SendComposition(std::string_view utf8, int cursor);
  void SendKey(UIKey key);
  bool HandleSdlEvent(const SDL_Event& e);

  // Canvases register themselves while enabled.
  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);
  const std::vector<Ref<Canvas>>& canvases() const { return canvases_; }
  uint64_t NextSerial() { return ++serial_; }
  // Scratch for the canvases' drawing order, refilled by Canvas::ActiveRootCanvases.
  std::vector<Canvas*>& canvasOrder() { return canvasOrder_; }

 private:
  void Press(Vector2 p);
  void Move(Vector2 p);
  void Release(Vector2 p);
  void Send(GameObject* target, void (Component::*hook)(const PointerEventData&));
  static GameObject* FindHandler(GameObject* from, bool drag);
  class InputField* FocusedField() const;

  PointerEventData pointer_;
  bool pressing_ = false;
  bool pressWentToControl_ = false;
  bool swallowEscapeUp_ = false;
  Ref<GameObject> hovered_;
  Ref<GameObject> selected_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Canvas*> canvasOrder_;
  uint64_t serial_ = 0;
  std::unique_ptr<CanvasRenderer> renderer_;
};

}  // namespace engine
