#include "engine/render/line_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// Strength of the glow at the centre line, as a fraction of the emission colour's alpha.
constexpr float kGlowAlpha = 0.55f;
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

void LineRenderer::Render(const RenderView& view) {
  const size_t n = points_.size();
  if (n < 2) return;
  const Transform& t = transform();
  const Vector3 pos = t.position();
  const Quaternion rot = t.rotation();
  const Vector3 scale = t.lossyScale();
  const Color tint = material_.color();

  // Points in pixels; points closer than half a pixel to the last kept one add nothing but
  // trouble to the joins, so they are merged (the last point always stays).
  mesh_.clear();
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f, maxHalf = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vector3 p = points_[i];
    const Vector3 world = useWorldSpace ? p : pos + rot * Vector3::Scale(p, scale);
    const Vector2 px = view.ToPixel(world);
    const float f = static_cast<float>(i) / static_cast<float>(n - 1);
    LinePoint lp{px, 0.5f * Mathf::Lerp(startWidth, endWidth, f) * view.pixelsPerUnit,
                 ToSdlColor(Color::Lerp(startColor, endColor, f) * tint)};
    if (!mesh_.empty() && (mesh_.back().position - px).SqrMagnitude() < 0.25f) {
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
  const bool glow = material_.IsKeywordEnabled("_EMISSION");
  const float margin = maxHalf * (glow ? glowWidthScale : 1.0f);
  if (maxX + margin < 0 || maxY + margin < 0 || minX - margin > static_cast<float>(view.width) ||
      minY - margin > static_cast<float>(view.height))
    return;

  RenderSystem& rs = *view.system;
  if (glow) {
    const Color emission = material_.GetColor("_EmissionColor");
    if (emission.a > 0 && (emission.r > 0 || emission.g > 0 || emission.b > 0)) {
      // HDR emission colours brighten the glow; the hue is kept.
      const float peak = std::max({emission.r, emission.g, emission.b, 1.0f});
      Color g{emission.r / peak, emission.g / peak, emission.b / peak,
              Mathf::Clamp01(emission.a * kGlowAlpha * peak)};
      const SDL_Color gc = ToSdlColor(g);
      const size_t m = mesh_.size();
      for (size_t i = 0; i < m; ++i) {
        LinePoint lp = mesh_[i];
        lp.halfWidth *= glowWidthScale;
        lp.color = gc;
        mesh_.push_back(lp);
      }
      BuildLineMesh(std::span<const LinePoint>(mesh_.data() + m, m), 0.0f, rs.vertices(), rs.indices());
      rs.Flush(nullptr);
      mesh_.resize(m);
    }
  }
  BuildLineMesh(mesh_, 1.0f, rs.vertices(), rs.indices());
  rs.Flush(nullptr);
}

}  // namespace engine
