#pragma once

// A picture in a rectangle: the sprite stretched over the rectangle (or fitted inside it
// with preserveAspect), tinted by `color`; without a sprite the rectangle is filled with
// `color`.

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
 public:
  SpritePtr sprite;
  bool preserveAspect = false;

  // Sizes the rectangle to the sprite's size in pixels (the canvas draws one reference
  // unit per sprite pixel at 100 pixels per unit).
  void SetNativeSize();

  void Draw(UIPainter& painter, float alpha) const override;
  // The quad the picture covers: the rectangle, or its centred part of the sprite's aspect.
  Quad DrawQuad() const;
};

}  // namespace engine
