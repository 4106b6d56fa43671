#include "engine/render/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/detail/line_mesh.h"
#include "engine/render/detail/render_backend.h"

namespace engine {

namespace {
// Strength of the glow at the centre line, as a fraction of the emission colour's alpha.
// The glow layer is composited with ordinary alpha blending, which applies the alpha twice
// (once drawing into the layer, once compositing it): 0.85 at the centre shows as about 0.7.
constexpr float kGlowAlpha = 0.85f;
}  // namespace

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) {
    Debug::LogError("LineRenderer: negative point count {}", count);
    count = 0;
  }
  points_.resize(static_cast<size_t>(count));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= positionCount()) {
    Debug::LogError("LineRenderer: point {} of {}", index, positionCount());
    return;
  }
  points_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Debug::LogError("LineRenderer: point {} of {}", index, positionCount());
    return {};
  }
  return points_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(const std::vector<Vector3>& positions) { points_ = positions; }

// Points in pixels of `view`. Points closer than `minSpacing` pixels to the last kept one add
// nothing but triangles, so they are merged (the last point always stays). Returns false
// when the line lies wholly outside the view.
bool LineRenderer::Collect(const RenderView& view, float widthScale, float minSpacing, const Color* color) {
  mesh_.clear();
  const size_t n = points_.size();
  if (n < 2) return false;
  const Transform& t = transform();
  const Vector3 pos = t.position();
  const Quaternion rot = t.rotation();
  const Vector3 scale = t.lossyScale();
  const bool colorOnly = material_.IsKeywordEnabled("_COLOR_ONLY");
  const Color tint = material_.color();
  const float minSq = minSpacing * minSpacing;
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f, maxHalf = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vector3 p = points_[i];
    const Vector3 world = useWorldSpace ? p : pos + rot * Vector3::Scale(p, scale);
    const Vector2 px = view.ToPixel(world);
    if (!std::isfinite(px.x) || !std::isfinite(px.y)) continue;  // nothing sensible to draw to
    const float f = static_cast<float>(i) / static_cast<float>(n - 1);
    LinePoint lp{px, 0.5f * widthScale * Mathf::Lerp(startWidth, endWidth, f) * view.pixelsPerUnit,
                 ToColor32(color ? *color : colorOnly ? tint : Color::Lerp(startColor, endColor, f) * tint)};
    if (!mesh_.empty() && (mesh_.back().position - px).SqrMagnitude() < minSq) {
      if (i + 1 == n) mesh_.back() = lp;
      continue;
    }
    mesh_.push_back(lp);
    minX = std::min(minX, px.x);
    maxX = std::max(maxX, px.x);
    minY = std::min(minY, px.y);
    maxY = std::max(maxY, px.y);
    maxHalf = std::max(maxHalf, lp.halfWidth);
  }
  return !(maxX + maxHalf < 0 || maxY + maxHalf < 0 || minX - maxHalf > static_cast<float>(view.width) ||
           minY - maxHalf > static_cast<float>(view.height));
}

bool LineRenderer::HasGlow() const {
  if (points_.size() < 2 || !material_.IsKeywordEnabled("_EMISSION")) return false;
  const Color e = material_.GetColor("_EmissionColor");
  return e.a > 0 && (e.r > 0 || e.g > 0 || e.b > 0);
}

void LineRenderer::RenderGlow(const RenderView& view) {
  if (!HasGlow()) return;
  const Color emission = material_.GetColor("_EmissionColor");
  // HDR emission colours brighten the glow; the hue is kept.
  const float peak = std::max({emission.r, emission.g, emission.b, 1.0f});
  const Color g{emission.r / peak, emission.g / peak, emission.b / peak, Mathf::Clamp01(emission.a * kGlowAlpha * peak)};
  // The glow is soft, so its points can lie further apart: fewer, larger triangles.
  const float glowHalf = 0.5f * glowWidthScale * std::max(startWidth, endWidth) * view.pixelsPerUnit;
  if (!Collect(view, glowWidthScale, std::max(0.5f, glowHalf), &g)) return;
  RenderSystem::Impl& rs = view.system->impl();
  BuildLineMesh(mesh_, 0.0f, rs.vertices, rs.indices);
  rs.Flush(nullptr);
}

void LineRenderer::Render(const RenderView& view) {
  if (material_.IsKeywordEnabled("_OUTLINE")) {
    const Color outline = material_.GetColor("_OutlineColor");
    if (outline.a > 0 && Collect(view, outlineWidthScale, 0.5f, &outline)) FlushSolid(view, outline.a >= 1.0f);
  }
  if (!Collect(view, 1.0f, 0.5f, nullptr)) return;
  const Color tint = material_.color();
  FlushSolid(view, material_.IsKeywordEnabled("_COLOR_ONLY")
                       ? tint.a >= 1.0f
                       : startColor.a * tint.a >= 1.0f && endColor.a * tint.a >= 1.0f);
}

void LineRenderer::FlushSolid(const RenderView& view, bool opaque) {
  RenderSystem::Impl& rs = view.system->impl();
  BuildLineMesh(mesh_, 1.0f, rs.vertices, rs.indices);
  // Opaque lines skip blending: the software renderer then fills triangles in place
  // instead of through a temporary surface per triangle.
  if (opaque) SDL_SetRenderDrawBlendMode(rs.renderer, SDL_BLENDMODE_NONE);
  rs.Flush(nullptr);
  if (opaque) SDL_SetRenderDrawBlendMode(rs.renderer, SDL_BLENDMODE_BLEND);
}

}  // namespace engine
