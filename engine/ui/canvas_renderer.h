#pragma once

// Draws the active canvases on the screen after the cameras, through the render system's
// overlay hook: each graphic draws itself through this painter, inside the clips of the
// masks above it. Owned by the canvas root, it joins whichever render system the engine
// has, so UI-only runs without one draw nothing and cost nothing.

#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_system.h"
#include "engine/ui/graphic.h"

namespace engine {

class CanvasRoot;

class CanvasRenderer : public RenderOverlay, public UIPainter {
 public:
  static constexpr int kOverlayOrder = 100;

  explicit CanvasRenderer(const CanvasRoot& root) : root_(root) {}
  ~CanvasRenderer() override;
  CanvasRenderer(const CanvasRenderer&) = delete;
  CanvasRenderer& operator=(const CanvasRenderer&) = delete;

  // Joins the current render system if it has not yet.
  void Attach();

  void OnRenderOverlay(RenderSystem& renderer) override;
  // Draws every active canvas with `painter`.
  void DrawCanvases(UIPainter& painter);

  void FillQuad(const Quad& corners, Color color) override;
  void DrawPicture(const Quad& corners, Color color, Texture2D& texture, Rect source) override;
  void DrawTextLine(std::string_view utf8, int fontSize, Color color, Vector2 topLeft, float scale) override;
  void PushClip(Rect box) override;
  void PopClip() override;

 private:
  void ApplyClip();

  const CanvasRoot& root_;
  RenderSystem* attached_ = nullptr;
  RenderSystem* drawing_ = nullptr;
  std::vector<Rect> clips_;      // the painter's, in UI space
  std::vector<Rect> treeClips_;  // the tree walk's, to skip graphics a mask hides entirely
};

}  // namespace engine
