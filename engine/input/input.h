#pragma once

// The primary pointer and the back key. Sources (the SDL window, a script in headless runs)
// push raw events; once per frame the input system turns them into this frame's state.
// A press and a release that arrive within one frame are seen on two frames, so a quick
// tap is never lost.

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace engine {

// Escape is the back key (GetKeyUp only); the others are the desktop keys that tools such
// as the level editor read, as they go down and while they are held.
enum class KeyCode { Escape, Delete, Backspace, Shift, Control, Z, Y, Q, E, G, Plus, Minus, Left, Right, Up, Down, Count };

struct RawInputEvent {
  enum class Kind { PointerDown, PointerMove, PointerUp, BackKey, KeyDown, KeyUp };
  Kind kind;
  Vector2 position;  // screen coordinates: 1080 × 1920, origin at the bottom left
  KeyCode key = KeyCode::Escape;  // of KeyDown and KeyUp
};

// The keys that edit text in a focused field.
enum class EditKey { Backspace, Delete, Left, Right, Home, End, Return, Escape };

// Where typed text goes: the UI's event system, which hands it to the focused field. A
// source delivers text only while the sink wants it, and a key the sink consumed is not
// also a game key (Escape that cancelled an edit is not the back key).
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual bool WantsText() const = 0;
  virtual void OnTextInput(std::string_view utf8) = 0;
  // Text an input method is still composing; `cursor` is its caret, in characters.
  virtual void OnComposition(std::string_view utf8, int cursor) = 0;
  virtual bool OnEditKey(EditKey key) = 0;
};

// Something that feeds input once per frame, before the events are read.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Poll(class InputSystem& input) = 0;
  // A text field gained or lost the focus: a source with an on-screen keyboard or an input
  // method switches it on or off.
  virtual void SetTextInputActive(bool /*active*/) {}
};

// Polls its source first thing in the frame, before any other subsystem reads the pointer.
// An engine has one once something feeds it input; without it the pointer stays up.
class InputSystem : public EngineSystem {
 public:
  static constexpr int kOrder = std::numeric_limits<int>::min();
  int order() const override { return kOrder; }
  void OnInput() override { BeginFrame(); }

  void Push(RawInputEvent e) { queue_.push_back(e); }
  void SetSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }
  InputSource* source() const { return source_.get(); }
  void SetTextSink(TextSink* sink) { textSink_ = sink; }
  TextSink* textSink() const { return textSink_; }
  void SetTextInputActive(bool active) {
    if (source_) source_->SetTextInputActive(active);
  }

  // Polls the source and works out this frame's state.
  void BeginFrame();

  bool pointerPressed = false;   // went down this frame
  bool pointerHeld = false;      // is down
  bool pointerReleased = false;  // went up this frame
  Vector2 pointerPosition;
  bool backReleased = false;
  uint32_t keysPressed = 0;  // bit per KeyCode: went down this frame (auto-repeat counts)
  uint32_t keysHeld = 0;     // bit per KeyCode: is down

 private:
  std::deque<RawInputEvent> queue_;
  std::unique_ptr<InputSource> source_;
  TextSink* textSink_ = nullptr;
};

// Class-level reads of the current engine's input.
struct Input {
  static bool GetMouseButtonDown(int button = 0);
  static bool GetMouseButton(int button = 0);
  static bool GetMouseButtonUp(int button = 0);
  static Vector3 mousePosition();
  static bool GetKeyUp(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
};

// Pointer input given frame by frame: the state of the pointer in each frame. A frame
// with `down` set after one without is a press, and so on.
struct PointerFrame {
  bool down = false;
  Vector2 position;
  bool back = false;
};

class ScriptedInput : public InputSource {
 public:
  explicit ScriptedInput(std::vector<PointerFrame> frames) : frames_(std::move(frames)) {}
  void Poll(InputSystem& input) override;
  bool finished() const { return next_ >= frames_.size(); }
  size_t frameIndex() const { return next_; }

 private:
  std::vector<PointerFrame> frames_;
  size_t next_ = 0;
  int wasDown_ = -1;  // taken from the input system on the first poll: a script may take over a held pointer
};

}  // namespace engine
