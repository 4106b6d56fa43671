#pragma once

// Draws a sprite at its object's transform, tinted by `color`.

#include "engine/render/render_system.h"
#include "engine/render/texture.h"

namespace engine {

class SpriteRenderer : public Renderer2D {
 public:
  SpritePtr sprite;
  Color color = Color::white();
  bool flipX = false, flipY = false;

  void Render(const RenderView& view) override;
  // An opaque picture with an opaque tint, square to the view and over all of it (a background).
  bool CoversView(const RenderView& view) override;
};

}  // namespace engine
