#pragma once

// Graphics are the visible UI components (images, texts). Each draws inside its object's
// RectTransform through a UIPainter, which the renderer supplies; hit tests use the same
// rectangle.

#include <array>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class RectTransform;
class Sprite;

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// Corners in UI space: bottom left, top left, top right, bottom right.
using Quad = std::array<Vector3, 4>;

class UIPainter {
 public:
  virtual ~UIPainter() = default;
  // A quad filled with `color`, or with `sprite`'s picture tinted by `color`.
  virtual void DrawQuad(const Quad& corners, Color color, const Sprite* sprite) = 0;
  // Text laid out inside `box` (UI space), wrapped at its width.
  virtual void DrawText(std::string_view utf8, int fontSize, Color color, Rect box,
                        TextAnchor alignment) = 0;
  // Width and height of one line of text.
  virtual Vector2 MeasureText(std::string_view utf8, int fontSize) = 0;
  // Drawing is cut to the intersection of the pushed rectangles.
  virtual void PushClip(Rect box) = 0;
  virtual void PopClip() = 0;
};

class Graphic : public Behaviour {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  RectTransform& rectTransform() const;
  // Multiplies `color` when drawn; controls set it for their pressed and disabled looks.
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }

  // `alpha` is the product of the canvas groups above.
  virtual void Draw(UIPainter& painter, float alpha) const = 0;
  virtual bool HitTest(Vector2 p) const;

 protected:
  Color DrawColor(float alpha) const {
    Color c = color * tint_;
    c.a *= alpha;
    return c;
  }

 private:
  Color tint_ = Color::white();
  mutable Ref<RectTransform> rect_;
};

}  // namespace engine
