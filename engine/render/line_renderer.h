#pragma once

// A polyline drawn as a triangle strip with round joins and caps and a one-pixel feathered
// edge. Width and colour run from the start values to the end values along the points; the
// material's "_Color" tints them, or with its "_COLOR_ONLY" keyword on is the line's colour
// by itself. With the "_EMISSION" keyword on, a soft glow in "_EmissionColor" fades out
// round the line, drawn with it, under it. With "_OUTLINE" on, a rim in "_OutlineColor"
// runs round the line, so that a pale line still shows on a pale ground.
//
// The triangles are kept between frames in the line's own space and only moved to where
// the line is now; a line that only grows at its end (a stroke being drawn) adds triangles
// there, and a finished one is meshed once.

#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/render_system.h"

namespace engine {

class LineRenderer : public Renderer2D {
 public:
  LineRenderer();
  ~LineRenderer() override;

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

 private:
  struct MeshCache;

  std::vector<Vector3> points_;
  int unchanged_ = 0;  // points as they were when the mesh was last made
  Material material_;
  std::unique_ptr<MeshCache> cache_;
};

}  // namespace engine
