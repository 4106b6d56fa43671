#pragma once

// A picture in a rectangle, tinted by `color`; without a sprite the rectangle is filled
// with `color`.
// - Simple: the sprite stretched over the rectangle, or fitted inside it with
//   preserveAspect.
// - Sliced: the sprite cut into nine by `border` (in the sprite's pixels). Corners keep
//   their size, edges stretch along their side and the centre both ways, so one small
//   rounded picture makes panels and buttons of any size.
// - Filled: only `fillAmount` of the picture shows, cut across from `fillOrigin`: a
//   progress bar.
// One sprite pixel is one reference unit at 100 pixels per unit, as for SetNativeSize.
// As a layout element it prefers the sprite's size; sliced, it needs at least its border.

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_offset.h"

namespace engine {

class Image : public Graphic, public LayoutElement {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical };
  enum class FillOrigin { Start, End };  // left or bottom; right or top

  SpritePtr sprite;
  Type type = Type::Simple;
  bool preserveAspect = false;
  RectOffset border;
  bool fillCenter = true;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Start;
  float fillAmount = 1;

  // Sizes the rectangle to the sprite's size in pixels.
  void SetNativeSize();

  void Draw(UIPainter& painter, float alpha) const override;

  float MinSize(Axis axis) const override;
  float PreferredSize(Axis axis) const override;

 private:
  // The part of the rectangle (local space) the picture covers before any fill cut.
  Rect PictureRect() const;
  float UnitsPerPixel() const;
  void DrawSliced(UIPainter& painter, Color c, Rect r) const;
};

}  // namespace engine
