#pragma once

// A one-line text entry. A press focuses it (and asks the input source for text input: a
// window starts its input method); typed text, including text composed by an input
// method, arrives through the event system. The text being composed shows at the caret but is not part of `text`
// until the input method commits it. Return submits, Escape restores the text the field
// had when it was focused; both end the editing.

#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace engine {

class InputCaret;
class Text;

class InputField : public Selectable {
 public:
  std::string text;
  Ref<Text> textComponent;  // shows the text; the first Text below the field when empty
  Ref<Graphic> placeholder; // shown while the text is empty and nothing is being composed
  int characterLimit = 0;   // in characters (code points); 0 means none
  Color caretColor = Color::FromBytes(50, 50, 50);

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onSubmit;
  Event<const std::string&> onEndEdit;

  bool isFocused() const { return focused_; }
  // Caret as a byte offset into `text`, always on a character boundary.
  size_t caretPosition() const { return caret_; }
  const std::string& composition() const { return composition_; }

  void ActivateInputField();
  void DeactivateInputField();
  void InsertText(std::string_view utf8);
  void SetComposition(std::string_view utf8, int cursor);
  void HandleKey(EditKey key);

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEventData& e) override;

  // Focused, and in the shown half of the caret's blink.
  bool caretVisible() const;

 private:
  void Changed();
  void ShowText();
  void EnsureCaret();

  bool focused_ = false;
  size_t caret_ = 0;
  std::string composition_;
  std::string textAtFocus_;
  float focusTime_ = 0;
  Ref<InputCaret> caretGraphic_;
};

// The field's caret: a graphic beside the field's text, which draws a blinking bar after
// the character the caret follows. The field adds it to its text object.
class InputCaret : public Graphic {
 public:
  Ref<InputField> field;

  InputCaret() { raycastTarget = false; }
  void Draw(UIPainter& painter, float alpha) const override;
};

}  // namespace engine
