#pragma once

// A polyline drawn as a triangle strip with round joins and caps. Width and colour run from
// the start values to the end values along the points; the material's "_Color" tints them,
// or with its "_COLOR_ONLY" keyword on is the line's colour by itself. With the "_EMISSION"
// keyword on, a soft glow in "_EmissionColor" is drawn under the line (in the camera's glow
// layer, under everything the camera draws). With "_OUTLINE" on, a rim in "_OutlineColor"
// runs round the line, so that a pale line still shows on a pale ground.

#include <vector>

#include "engine/render/material.h"
#include "engine/render/render_system.h"

namespace engine {

// One point of a line as it is meshed: pixels of the target, and the colour there.
struct LinePoint {
  Vector2 position;
  float halfWidth;
  Color32 color;
};

class LineRenderer : public Renderer2D {
 public:
  float startWidth = 0.1f, endWidth = 0.1f;
  Color startColor = Color::white(), endColor = Color::white();
  // Points in world space, or (the default) in the object's own space, so the line follows
  // its object when it moves and turns.
  bool useWorldSpace = false;
  // Width of the glow relative to the line's width.
  float glowWidthScale = 4.0f;
  // Width of the line with its outline relative to the line's width.
  float outlineWidthScale = 1.4f;

  int positionCount() const { return static_cast<int>(points_.size()); }
  void SetPositionCount(int count);
  void SetPosition(int index, Vector3 position);
  Vector3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vector3>& positions);

  // This renderer's own material.
  Material& material() { return material_; }
  const Material& material() const { return material_; }
  void SetMaterial(const Material& m) { material_ = m; }

  void Render(const RenderView& view) override;
  bool HasGlow() const override;
  void RenderGlow(const RenderView& view) override;

 private:
  bool Collect(const RenderView& view, float widthScale, float minSpacing, const Color* color);
  // Draws the collected points as a solid line.
  void FlushSolid(const RenderView& view, bool opaque);

  std::vector<Vector3> points_;
  std::vector<LinePoint> mesh_;  // reused per draw
  Material material_;
};

}  // namespace engine
