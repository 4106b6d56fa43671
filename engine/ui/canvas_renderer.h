#pragma once

// Draws the active canvases on the screen after the cameras, through the render system's
// overlay hook. Made by the event system on its first render step; it joins whichever
// render system the engine has, so UI-only runs without one draw nothing and cost nothing.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_system.h"
#include "engine/ui/graphic.h"

namespace engine {

class CanvasRenderer : public RenderOverlay, public UIPainter {
 public:
  static constexpr int kOverlayOrder = 100;

  CanvasRenderer() = default;
  ~CanvasRenderer() override;
  CanvasRenderer(const CanvasRenderer&) = delete;
  CanvasRenderer& operator=(const CanvasRenderer&) = delete;

  // Joins the current render system if it has not yet.
  void Attach();

  void OnRenderOverlay(RenderSystem& renderer) override;

  // Draws every active canvas with `painter` (tests draw through their own).
  static void DrawCanvases(UIPainter& painter);

  void DrawQuad(const Quad& corners, Color color, const Sprite* sprite) override;
  void DrawText(std::string_view utf8, int fontSize, Color color, Rect box, TextAnchor alignment) override;
  Vector2 MeasureText(std::string_view utf8, int fontSize) override;
  void PushClip(Rect box) override;
  void PopClip() override;

 private:
  void ApplyClip();

  RenderSystem* attached_ = nullptr;
  RenderSystem* drawing_ = nullptr;
  std::vector<Rect> clips_;
  std::vector<std::string> lines_;  // scratch for wrapping, kept to avoid reallocating
};

}  // namespace engine
