#include "engine/ui/input_field.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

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

bool TextInputAvailable() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
}  // namespace

void InputField::Awake() {
  Selectable::Awake();
  if (!textComponent) textComponent = gameObject()->GetComponentInChildren<Text>(true);
  caret_ = text.size();
  ShowText();
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  caret_ = std::min(caret_, text.size());
  while (caret_ > 0 && caret_ < text.size() && IsContinuation(static_cast<unsigned char>(text[caret_])))
    --caret_;
  ShowText();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) ActivateInputField();
}

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  textAtFocus_ = text;
  caret_ = text.size();
  composition_.clear();
  focusTime_ = Time::time();
  if (TextInputAvailable()) SDL_StartTextInput();
  ShowText();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  composition_.clear();
  if (TextInputAvailable()) SDL_StopTextInput();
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
    size_t room = CodePoints(text) >= static_cast<size_t>(characterLimit)
                      ? 0 : static_cast<size_t>(characterLimit) - CodePoints(text);
    size_t cut = 0, n = 0;
    while (cut < add.size() && n < room) {
      cut = NextBoundary(add, cut);
      ++n;
    }
    add.resize(cut);
  }
  if (add.empty()) return;
  text.insert(std::min(caret_, text.size()), add);
  caret_ = std::min(caret_, text.size() - add.size()) + add.size();
  Changed();
}

void InputField::SetComposition(std::string_view utf8, int /*cursor*/) {
  if (!focused_) return;
  composition_.assign(utf8);
  focusTime_ = Time::time();
  ShowText();
}

void InputField::HandleKey(UIKey key) {
  if (!focused_) return;
  caret_ = std::min(caret_, text.size());
  focusTime_ = Time::time();  // the caret shows at once after a key
  switch (key) {
    case UIKey::Backspace:
      if (caret_ > 0) {
        size_t from = PrevBoundary(text, caret_);
        text.erase(from, caret_ - from);
        caret_ = from;
        Changed();
      }
      break;
    case UIKey::Delete:
      if (caret_ < text.size()) {
        text.erase(caret_, NextBoundary(text, caret_) - caret_);
        Changed();
      }
      break;
    case UIKey::Left: caret_ = PrevBoundary(text, caret_); break;
    case UIKey::Right: caret_ = NextBoundary(text, caret_); break;
    case UIKey::Home: caret_ = 0; break;
    case UIKey::End: caret_ = text.size(); break;
    case UIKey::Return: {
      std::string submitted = text;
      onSubmit.Raise(submitted);
      DeactivateInputField();
      break;
    }
    case UIKey::Escape:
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
  ShowText();
  onValueChanged.Raise(text);
}

void InputField::ShowText() {
  std::string shown = text;
  if (!composition_.empty()) shown.insert(std::min(caret_, shown.size()), composition_);
  if (Text* t = textComponent.Get()) t->text = shown;
  if (Graphic* p = placeholder.Get()) p->SetEnabled(shown.empty() && !focused_);
}

void InputField::DrawCaret(UIPainter& painter, float alpha) const {
  if (!focused_) return;
  const Text* t = textComponent.Get();
  if (!t || !t->isActiveAndEnabled()) return;
  if (std::fmod(Time::time() - focusTime_, 1.0f) >= 0.5f) return;
  std::string before = text.substr(0, std::min(caret_, text.size())) + composition_;
  const float prefix = painter.MeasureText(before, t->fontSize).x;
  const float full = painter.MeasureText(t->text, t->fontSize).x;
  Rect box = t->rectTransform().worldRect();
  float left;
  switch (t->alignment) {
    case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter:
      left = box.x + (box.width - full) / 2;
      break;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight:
      left = box.x + box.width - full;
      break;
    default: left = box.x; break;
  }
  const float x = left + prefix, h = static_cast<float>(t->fontSize) * 1.2f;
  const float y = box.y + (box.height - h) / 2;
  Color c = caretColor;
  c.a *= alpha;
  painter.DrawQuad({Vector3{x, y, 0}, Vector3{x, y + h, 0}, Vector3{x + 3, y + h, 0}, Vector3{x + 3, y, 0}}, c,
                   nullptr);
}

}  // namespace engine
