#pragma once

// Graphics are the visible UI components (images, texts, a field's caret). Each draws
// itself inside its object's RectTransform through a UIPainter, which the renderer supplies;
// the renderer knows no graphic by type. Hit tests use the same rectangle, so a graphic
// drawn fully transparent still takes presses (the shield under a dialog).

#include <array>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class RectTransform;
class Texture2D;

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// Fraction of the free space left of (x) and above (y) something placed with `a`:
// 0 at the left or top, 0.5 centred, 1 at the right or bottom.
inline Vector2 AnchorFraction(TextAnchor a) {
  const int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

// Corners in UI space: bottom left, top left, top right, bottom right.
using Quad = std::array<Vector3, 4>;

class UIPainter {
 public:
  virtual ~UIPainter() = default;
  virtual void FillQuad(const Quad& corners, Color color) = 0;
  // `source` (texture pixels, bottom-left origin) of `texture` over the quad, tinted by `color`.
  virtual void DrawPicture(const Quad& corners, Color color, Texture2D& texture, Rect source) = 0;
  // One line of text with its top-left corner at `topLeft` (UI space), `scale` times the
  // size it is set in.
  virtual void DrawTextLine(std::string_view utf8, int fontSize, Color color, Vector2 topLeft, float scale) = 0;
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
  // A rectangle in the object's local space, in UI space.
  Quad ToWorld(Rect local) const;

 private:
  Color tint_ = Color::white();
  mutable Ref<RectTransform> rect_;
};

}  // namespace engine
