/*
 * Edits one line of UTF-8 text with a byte-offset caret that moves by whole code points. Input
 * counts only between ActivateInputField and DeactivateInputField; in between, InsertText,
 * SetComposition and HandleKey change the text, composition or caret, and ShowText copies the
 * result into the Text component. InputCaret then draws its bar from the field's state and that
 * Text's layout. The text is public, so the caret is clamped again wherever it is used to edit.
 */
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a code point.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Steps back one byte, then over continuation bytes: in a string of a one-byte and a two-byte
// character, 3 leads to 1. At the start it stays at 0.
size_t PrevBoundary(const std::string& s, size_t at) {
  if (at == 0) return 0;
  size_t i = at - 1;
  while (i > 0 && IsContinuation(static_cast<unsigned char>(s[i]))) --i;
  return i;
}

size_t NextBoundary(const std::string& s, size_t at) {
  if (at >= s.size()) return s.size();
  size_t i = at + 1;
  while (i < s.size() && IsContinuation(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

size_t CodePoints(std::string_view s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) {
    return !IsContinuation(static_cast<unsigned char>(c));
  }));
}

void RequestTextInput(bool on) {
  if (Engine* e = Engine::Current()) e->GetOrAddSystem<InputSystem>()->SetTextInputActive(on);
}
}  // namespace

void InputField::Awake() {
  Selectable::Awake();
  if (!textComponent) textComponent = gameObject()->GetComponentInChildren<Text>(true);
  caret_ = text.size();
  EnsureCaret();
  ShowText();
}

void InputField::EnsureCaret() {
  Text* t = textComponent.Get();
  // The caret stays while it sits on the current text's object; if textComponent now points to
  // another object, the old caret is destroyed and a new one added there, because InputCaret::Draw
  // looks for the Text on its own object.
  if (!t || (caretGraphic_ && caretGraphic_->gameObject() == t->gameObject())) return;
  if (InputCaret* old = caretGraphic_.Get()) Destroy(old);
  caretGraphic_ = t->gameObject()->AddComponent<InputCaret>();
  caretGraphic_->field = this;
}

bool InputField::caretVisible() const {
  // The caret shows for the first half of each second since focusTime_: at 0.3 s yes, at 0.7 s no,
  // at 1.2 s yes. Resetting focusTime_ therefore shows it at once.
  return focused_ && std::fmod(Time::time() - focusTime_, 1.0f) < 0.5f;
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  // Other code may have assigned a shorter or different text, so the caret is pulled inside it and
  // back to the start of a character.
  caret_ = std::min(caret_, text.size());
  while (caret_ > 0 && caret_ < text.size() && IsContinuation(static_cast<unsigned char>(text[caret_])))
    --caret_;
  ShowText();
}

void InputField::OnDisable() {
  // A disabled field must not keep text input active, so disabling ends the edit and raises
  // onEndEdit if it was focused.
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) ActivateInputField();
}

void InputField::ActivateInputField() {
  // A press on a field already in use returns here, which keeps the caret and the text Escape goes
  // back to.
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  textAtFocus_ = text;
  caret_ = text.size();
  composition_.clear();
  focusTime_ = Time::time();
  EnsureCaret();
  RequestTextInput(true);
  ShowText();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event goes out, so a handler that deactivates the field again does nothing
  // and onEndEdit is not repeated.
  focused_ = false;
  composition_.clear();
  RequestTextInput(false);
  ShowText();
  onEndEdit.Raise(text);
}

void InputField::InsertText(std::string_view utf8) {
  if (!focused_) return;
  composition_.clear();
  focusTime_ = Time::time();  // the caret shows at once after typing
  std::string add(utf8);
  // Line breaks end nothing here; a one-line field drops them.
  std::erase_if(add, [](char c) { return c == '\n' || c == '\r'; });
  if (characterLimit > 0) {
    // The comparison comes first because the sizes are unsigned: text already over the limit would
    // make the subtraction wrap to a huge room.
    size_t room = CodePoints(text) >= static_cast<size_t>(characterLimit)
                      ? 0 : static_cast<size_t>(characterLimit) - CodePoints(text);
    size_t cut = 0, n = 0;
    // Cuts between code points, not bytes: with room for 2, a one-byte then a two-byte character
    // are kept, so cut ends at 3.
    while (cut < add.size() && n < room) {
      cut = NextBoundary(add, cut);
      ++n;
    }
    add.resize(cut);
  }
  if (add.empty()) return;
  text.insert(std::min(caret_, text.size()), add);
  // The size less the insertion is the old length, so this repeats the clamp used for the insert:
  // caret 2 in 5 bytes, plus 3 added, gives min(2, 5) + 3 = 5.
  caret_ = std::min(caret_, text.size() - add.size()) + add.size();
  Changed();
}

void InputField::SetComposition(std::string_view utf8, int /*cursor*/) {
  if (!focused_) return;
  // Only the display changes; text stays as it is and onValueChanged is not raised until something
  // is inserted.
  composition_.assign(utf8);
  focusTime_ = Time::time();
  ShowText();
}

void InputField::HandleKey(EditKey key) {
  if (!focused_) return;
  caret_ = std::min(caret_, text.size());
  focusTime_ = Time::time();  // the caret shows at once after a key
  switch (key) {
    case EditKey::Backspace:
      if (caret_ > 0) {
        size_t from = PrevBoundary(text, caret_);
        text.erase(from, caret_ - from);
        caret_ = from;
        Changed();
      }
      break;
    case EditKey::Delete:
      if (caret_ < text.size()) {
        text.erase(caret_, NextBoundary(text, caret_) - caret_);
        Changed();
      }
      break;
    case EditKey::Left: caret_ = PrevBoundary(text, caret_); break;
    case EditKey::Right: caret_ = NextBoundary(text, caret_); break;
    case EditKey::Home: caret_ = 0; break;
    case EditKey::End: caret_ = text.size(); break;
    case EditKey::Return: {
      // The copy keeps the submitted value intact if a handler changes text, for instance to clear
      // the field; onEndEdit then receives the text as the handler left it.
      std::string submitted = text;
      onSubmit.Raise(submitted);
      DeactivateInputField();
      break;
    }
    case EditKey::Escape:
      // onValueChanged is raised only if the edit changed something; onEndEdit follows with the
      // restored text.
      if (text != textAtFocus_) {
        text = textAtFocus_;
        caret_ = text.size();
        onValueChanged.Raise(text);
      }
      DeactivateInputField();
      break;
  }
  ShowText();
}

void InputField::Changed() {
  // The display is updated first, so handlers find the Text component already showing the new
  // value.
  ShowText();
  onValueChanged.Raise(text);
}

void InputField::ShowText() {
  std::string shown = text;
  if (!composition_.empty()) shown.insert(std::min(caret_, shown.size()), composition_);
  if (Text* t = textComponent.Get()) t->text = shown;
  // Focus hides the placeholder too, even while the field is still empty.
  if (Graphic* p = placeholder.Get()) p->SetEnabled(shown.empty() && !focused_);
}

void InputCaret::Draw(UIPainter& painter, float alpha) const {
  const InputField* f = field.Get();
  const Text* t = GetComponent<Text>();
  if (!f || !f->caretVisible() || !t || !t->isActiveAndEnabled()) return;
  Font* font = Font::Default();
  if (!font) return;
  // The field shows its text with the composition inserted at the caret, on one line.
  const TextLayout& l = t->layout();
  const int size = l.fontSize > 0 ? l.fontSize : t->fontSize;
  const float h = l.lineHeight > 0 ? l.lineHeight : static_cast<float>(size) * 1.2f;
  const std::string_view before = std::string_view(f->text).substr(0, std::min(f->caretPosition(), f->text.size()));
  // The composition is shown from the caret on, so its width is added and the bar stands behind
  // the composed text.
  const float prefix = font->Measure(before, size).x + font->Measure(f->composition(), size).x;
  const Rect r = rectTransform().rect();
  const Vector2 at = AnchorFraction(t->alignment);
  const float lineWidth = l.lines.empty() ? 0 : l.lines[0].width;
  const float x = r.x + (r.width - lineWidth) * at.x + prefix;
  // UI space grows upwards, so this walks down from the top edge: height 40, text height 20,
  // centred gives 40 - 20 * 0.5 = 30. Taking at least h keeps the caret in place for empty text.
  const float top = r.y + r.height - (r.height - std::max(l.size.y, h)) * at.y;
  Color c = f->caretColor;
  c.a *= alpha;
  painter.FillQuad(ToWorld({x, top - h, 3, h}), c);
}

}  // namespace engine
