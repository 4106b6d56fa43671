#pragma once

// Short messages near the bottom of the screen, about two seconds each, one after another:
// the desktop face of the platform's toast. The overlay is made on first use and survives
// scene changes. Its look comes from the style the game sets; the panel is as tall as the
// wrapped message needs.

#include <deque>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_offset.h"

namespace engine {

class Image;
class Text;

struct ToastStyle {
  Color background{0.12f, 0.12f, 0.12f, 0.85f};
  SpritePtr sprite;  // tinted by `background`; drawn sliced when it has a border
  RectOffset border;
  Color textColor = Color::white();
  int fontSize = 44;
  float width = 900;
  float minHeight = 130;
  RectOffset padding = RectOffset::All(16);
  // The point of the screen (fractions of it) the panel is placed from, and the offset
  // of the panel's matching point from there: at the bottom centre the panel grows upwards.
  Vector2 anchor{0.5f, 0};
  Vector2 offset{0, 195};
};

class Toast : public Behaviour {
 public:
  static constexpr float kDuration = 2.0f;
  static constexpr int kSortingOrder = 1000;

  static void ShowMessage(std::string text);
  // The overlay of the current engine, or nullptr before the first message.
  static Toast* instance();

  // The look of every toast from now on, the one on show included. The style belongs to
  // the program, not to one engine.
  static void SetStyle(ToastStyle style);
  static const ToastStyle& style();

  // The message on show, empty when none.
  const std::string& currentMessage() const { return current_; }
  size_t queued() const { return queue_.size(); }

  void Update() override;

 private:
  void Next();
  void ApplyStyle();

  std::deque<std::string> queue_;
  std::string current_;
  float remaining_ = 0;
  Ref<Image> panel_;
  Ref<Text> label_;
};

}  // namespace engine
