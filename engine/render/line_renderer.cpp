#include "engine/render/line_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/detail/line_mesh.h"
#include "engine/render/detail/render_backend.h"
#include "engine/render/detail/surface_raster.h"

namespace engine {

namespace {
// Strength of the glow at the line's edge, as a fraction of the emission colour's alpha.
constexpr float kGlowAlpha = 0.55f;
// The glow's falloff, between full at the edge and none at the rim: at this fraction of the
// way out it has this fraction of its strength, so it fades fast, then slowly, and reads soft.
constexpr float kGlowKnee = 0.35f, kGlowKneeStrength = 0.3f;
// The largest picture a line at rest is kept as (a quarter of the headless screen).
constexpr int64_t kMaxRasterPixels = 1080 * 1920 / 4;
// Points closer than this many pixels to the last kept one add triangles and nothing else.
constexpr float kLineSpacingPixels = 1.0f;

bool Near(float a, float b) { return std::fabs(a - b) <= 1e-3f * std::max(std::fabs(a), std::fabs(b)); }
}  // namespace

// What the triangles depend on besides the points.
struct LineKey {
  float startWidth = 0, endWidth = 0;
  Color32 startColor, endColor;
  bool glow = false;
  Color32 glowColor;
  float glowWidthScale = 0;
  bool outline = false;
  Color32 outlineColor;
  float outlineWidthScale = 0;
  float unitsPerPixel = 0;  // the line's own units in a pixel of the target

  bool Same(const LineKey& o) const {
    return startWidth == o.startWidth && endWidth == o.endWidth && startColor == o.startColor &&
           endColor == o.endColor && glow == o.glow && glowColor == o.glowColor && glowWidthScale == o.glowWidthScale &&
           outline == o.outline && outlineColor == o.outlineColor && outlineWidthScale == o.outlineWidthScale &&
           Near(unitsPerPixel, o.unitsPerPixel);
  }
  // Width and colour are the same all along, so a point's triangles do not depend on how
  // many points follow it.
  bool uniform() const { return startWidth == endWidth && startColor == endColor; }
};

// The triangles of one part of the line (the glow, or the line with its edge and outline)
// in the line's own space: every point kept but the last, made once, then the end part,
// made again whenever the end changes.
struct MeshLayer {
  std::array<LineRing, LineMesher::kMaxRings> rings{};
  int ringCount = 0;
  float spacing = 0;
  bool hollow = false;
  LineMesher mesher{{}, 1};
  LineTriangles triangles;
  size_t bodyVertices = 0, bodyOpaque = 0, bodyBlended = 0;
  size_t nextPoint = 0;  // the first point after the last kept one
  Vector2 lastKept;
  bool active = false;

  void Reset(float unitsPerPixel) {
    mesher = LineMesher({rings.data(), static_cast<size_t>(ringCount)}, unitsPerPixel, hollow);
    triangles.Clear();
    bodyVertices = bodyOpaque = bodyBlended = 0;
    nextPoint = 0;
  }
  void KeepBody() {
    bodyVertices = triangles.vertices.size();
    bodyOpaque = triangles.opaque.size();
    bodyBlended = triangles.blended.size();
  }
  void DropEnd() {
    triangles.vertices.resize(bodyVertices);
    triangles.opaque.resize(bodyOpaque);
    triangles.blended.resize(bodyBlended);
  }
};

// Where a line's picture on the headless screen came from: while all of it stays the same
// the picture is laid down again instead of the triangles drawn.
struct RasterKey {
  Vector2 origin, ax, ay, outputOffset;
  float outputScale = 0;
  uint64_t mesh = 0;
  SDL_Surface* surface = nullptr;
  SDL_Rect clip{};

  bool operator==(const RasterKey& o) const {
    return origin == o.origin && ax == o.ax && ay == o.ay && outputOffset == o.outputOffset &&
           outputScale == o.outputScale && mesh == o.mesh && surface == o.surface && SDL_RectEquals(&clip, &o.clip);
  }
};

struct LineRenderer::MeshCache {
  LineKey key;
  uint64_t version = 0;  // counts the changes to the triangles
  MeshLayer glow, line;
  RasterKey lastDrawn, rasterKey;
  SurfaceRaster raster;
  std::vector<SDL_Vertex> output;  // this frame's vertices in the screen's output, for the picture
  Vector2 min{1e30f, 1e30f}, max{-1e30f, -1e30f};  // of the points
  float reach = 0;                                  // of the widest ring past a point
  std::vector<SDL_Vertex> placed;                   // this frame's vertices, in pixels
  std::vector<int> indices;
};

LineRenderer::LineRenderer() : cache_(std::make_unique<MeshCache>()) {}
LineRenderer::~LineRenderer() = default;

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) {
    Debug::LogError("LineRenderer: negative point count {}", count);
    count = 0;
  }
  unchanged_ = std::min(unchanged_, count);
  points_.resize(static_cast<size_t>(count));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= positionCount()) {
    Debug::LogError("LineRenderer: point {} of {}", index, positionCount());
    return;
  }
  unchanged_ = std::min(unchanged_, index);
  points_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Debug::LogError("LineRenderer: point {} of {}", index, positionCount());
    return {};
  }
  return points_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(const std::vector<Vector3>& positions) {
  unchanged_ = 0;
  points_ = positions;
}

namespace {

void SetLineRings(MeshLayer& layer, const LineKey& key) {
  // The edge fades over one pixel centred on the line's true edge; the outline's the same.
  const float half = 0.5f * key.unitsPerPixel;
  int n = 0;
  layer.rings[n++] = {0, 0, 1, false, {}};
  layer.rings[n++] = {1, -half, 1, false, {}};
  if (key.outline) {
    layer.rings[n++] = {1, half, 1, true, key.outlineColor};
    layer.rings[n++] = {key.outlineWidthScale, -half, 1, true, key.outlineColor};
    layer.rings[n++] = {key.outlineWidthScale, half, 0, true, key.outlineColor};
  } else {
    layer.rings[n++] = {1, half, 0, false, {}};
  }
  layer.ringCount = n;
  layer.spacing = kLineSpacingPixels * key.unitsPerPixel;
}

void SetGlowRings(MeshLayer& layer, const LineKey& key, float halfWidth) {
  const float rim = std::max(key.glowWidthScale, 1.0f);
  const float half = 0.5f * key.unitsPerPixel;
  // The line covers the glow's middle, so only the part from under its feathered edge out is
  // made.
  int n = 0;
  layer.rings[n++] = {0, 0, kGlowAlpha, true, key.glowColor};
  layer.rings[n++] = {1, -half, kGlowAlpha, true, key.glowColor};
  layer.rings[n++] = {1 + (rim - 1) * kGlowKnee, 0, kGlowAlpha * kGlowKneeStrength, true, key.glowColor};
  layer.rings[n++] = {rim, 0, 0, true, key.glowColor};
  layer.ringCount = n;
  layer.hollow = true;
  // The glow is soft: its points can lie further apart.
  layer.spacing = std::max(1.5f * key.unitsPerPixel, 0.35f * rim * halfWidth);
}

// Adds the points from layer.nextPoint on, then makes the end part.
void Extend(MeshLayer& layer, std::span<const Vector3> points, const LineKey& key, Color tintedStart,
            Color tintedEnd) {
  const size_t n = points.size();
  auto pointAt = [&](size_t i) {
    const float f = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    return LinePoint{{points[i].x, points[i].y}, 0.5f * Mathf::Lerp(key.startWidth, key.endWidth, f),
                     ToColor32(Color::Lerp(tintedStart, tintedEnd, f))};
  };
  layer.DropEnd();
  size_t last = n;  // the last point that can be drawn
  for (size_t i = layer.nextPoint; i < n; ++i) {
    const Vector2 p{points[i].x, points[i].y};
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;  // nothing sensible to draw to
    last = i;
    if (layer.mesher.points() > 0 && (p - layer.lastKept).SqrMagnitude() < layer.spacing * layer.spacing) continue;
    layer.mesher.Add(pointAt(i), layer.triangles);
    layer.lastKept = p;
    layer.nextPoint = i + 1;
    layer.KeepBody();
  }
  // A last point too close to keep still ends the line.
  if (last < n && last >= layer.nextPoint && Vector2{points[last].x, points[last].y} != layer.lastKept) {
    LineMesher end = layer.mesher;
    end.Add(pointAt(last), layer.triangles);
    end.Finish(layer.triangles);
  } else {
    layer.mesher.Finish(layer.triangles);
  }
}

}  // namespace

void LineRenderer::Render(const RenderView& view) {
  if (points_.size() < 2) return;
  MeshCache& cache = *cache_;

  // Where the line's own space lands in the target's pixels: p ↦ origin + ax·x + ay·y.
  Vector2 origin, ax, ay;
  if (useWorldSpace) {
    origin = view.ToPixel({0, 0, 0});
    ax = {view.pixelsPerUnit, 0};
    ay = {0, -view.pixelsPerUnit};
  } else {
    const Transform& t = transform();
    const Quaternion rot = t.rotation();
    const Vector3 scale = t.lossyScale();
    const Vector3 ex = rot * Vector3{scale.x, 0, 0}, ey = rot * Vector3{0, scale.y, 0};
    origin = view.ToPixel(t.position());
    ax = {ex.x * view.pixelsPerUnit, -ex.y * view.pixelsPerUnit};
    ay = {ey.x * view.pixelsPerUnit, -ey.y * view.pixelsPerUnit};
  }
  const float pixelsPerUnit = std::sqrt(std::fabs(ax.x * ay.y - ax.y * ay.x)) * view.pixelScale;
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return;

  LineKey key;
  const bool colorOnly = material_.IsKeywordEnabled("_COLOR_ONLY");
  const Color tint = material_.color();
  const Color tintedStart = colorOnly ? tint : startColor * tint, tintedEnd = colorOnly ? tint : endColor * tint;
  key.startWidth = startWidth;
  key.endWidth = endWidth;
  key.startColor = ToColor32(tintedStart);
  key.endColor = ToColor32(tintedEnd);
  if (material_.IsKeywordEnabled("_EMISSION")) {
    const Color e = material_.GetColor("_EmissionColor");
    if (e.a > 0 && (e.r > 0 || e.g > 0 || e.b > 0)) {
      // HDR emission colours brighten the glow; the hue is kept.
      const float peak = std::max({e.r, e.g, e.b, 1.0f});
      key.glow = true;
      key.glowColor = ToColor32({e.r / peak, e.g / peak, e.b / peak, Mathf::Clamp01(e.a * peak)});
      key.glowWidthScale = glowWidthScale;
    }
  }
  if (material_.IsKeywordEnabled("_OUTLINE")) {
    const Color o = material_.GetColor("_OutlineColor");
    if (o.a > 0) {
      key.outline = true;
      key.outlineColor = ToColor32(o);
      key.outlineWidthScale = std::max(outlineWidthScale, 1.0f);
    }
  }
  key.unitsPerPixel = 1.0f / pixelsPerUnit;

  const bool remake = !key.Same(cache.key) || !key.uniform() ||
                      static_cast<size_t>(unchanged_) < std::max(cache.line.nextPoint, cache.glow.nextPoint);
  if (remake) {
    cache.key = key;
    const float widest = 0.5f * std::max(startWidth, endWidth);
    SetLineRings(cache.line, key);
    cache.line.Reset(key.unitsPerPixel);
    cache.glow.active = key.glow;
    if (key.glow) {
      SetGlowRings(cache.glow, key, widest);
      cache.glow.Reset(key.unitsPerPixel);
    }
    cache.reach = widest * std::max({1.0f, key.outline ? key.outlineWidthScale : 1.0f, key.glow ? glowWidthScale : 1.0f}) +
                  key.unitsPerPixel;
    cache.min = {1e30f, 1e30f};
    cache.max = {-1e30f, -1e30f};
  }
  if (remake || static_cast<size_t>(unchanged_) != points_.size()) {
    for (size_t i = std::min(cache.line.nextPoint, static_cast<size_t>(unchanged_)); i < points_.size(); ++i)
      if (std::isfinite(points_[i].x) && std::isfinite(points_[i].y)) {
        cache.min = {std::min(cache.min.x, points_[i].x), std::min(cache.min.y, points_[i].y)};
        cache.max = {std::max(cache.max.x, points_[i].x), std::max(cache.max.y, points_[i].y)};
      }
    ++cache.version;
    Extend(cache.line, points_, key, tintedStart, tintedEnd);
    if (cache.glow.active) Extend(cache.glow, points_, key, tintedStart, tintedEnd);
  }
  unchanged_ = static_cast<int>(points_.size());
  if (cache.min.x > cache.max.x) return;  // no point that can be drawn

  // A line wholly outside the view draws nothing.
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
  const float r = cache.reach;
  for (Vector2 corner : {Vector2{cache.min.x - r, cache.min.y - r}, Vector2{cache.max.x + r, cache.min.y - r},
                         Vector2{cache.min.x - r, cache.max.y + r}, Vector2{cache.max.x + r, cache.max.y + r}}) {
    const Vector2 px = origin + ax * corner.x + ay * corner.y;
    minX = std::min(minX, px.x);
    maxX = std::max(maxX, px.x);
    minY = std::min(minY, px.y);
    maxY = std::max(maxY, px.y);
  }
  if (!(maxX >= 0 && maxY >= 0 && minX <= static_cast<float>(view.width) && minY <= static_cast<float>(view.height)))
    return;

  // Glow first, then the line's blended bands (its edge), then its opaque core over them.
  cache.placed.clear();
  cache.indices.clear();
  auto place = [&](const LineTriangles& t) {
    const int base = static_cast<int>(cache.placed.size());
    for (SDL_Vertex v : t.vertices) {
      const Vector2 p = origin + ax * v.position.x + ay * v.position.y;
      v.position = {p.x, p.y};
      cache.placed.push_back(v);
    }
    return base;
  };
  auto addIndices = [&](const std::vector<int>& from, int base) {
    for (int i : from) cache.indices.push_back(i + base);
  };
  const int glowBase = cache.glow.active ? place(cache.glow.triangles) : 0;
  const int lineBase = place(cache.line.triangles);
  if (cache.glow.active) {
    addIndices(cache.glow.triangles.blended, glowBase);
    addIndices(cache.glow.triangles.opaque, glowBase);
  }
  addIndices(cache.line.triangles.blended, lineBase);
  RenderSystem::Impl& rs = view.system->impl();
  const size_t blendedCount = cache.indices.size();
  addIndices(cache.line.triangles.opaque, lineBase);
  const std::span<const int> blended(cache.indices.data(), blendedCount);
  const std::span<const int> opaque(cache.indices.data() + blendedCount, cache.indices.size() - blendedCount);
  const int draws = (blended.empty() ? 0 : 1) + (opaque.empty() ? 0 : 1);

  // A line drawn the same way two frames running (one at rest) is drawn once into a picture
  // of its own on the headless screen, and that picture laid down from then on.
  SDL_Rect clip;
  if (SDL_Surface* own = rs.FineSurface(clip)) {
    const RasterKey now{origin, ax, ay, rs.offset, rs.scale, cache.version, own, clip};
    if (cache.raster.width > 0 && now == cache.rasterKey) {
      cache.raster.Composite(own, clip);
      rs.drawCalls += draws;
      return;
    }
    const bool still = now == cache.lastDrawn;
    cache.lastDrawn = now;
    if (!still) {
      cache.raster = {};
    } else {
      cache.output.assign(cache.placed.begin(), cache.placed.end());
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      for (SDL_Vertex& v : cache.output) {
        const Vector2 p = rs.ToOutput({v.position.x, v.position.y});
        v.position = {std::clamp(p.x, -kPixelLimit, kPixelLimit), std::clamp(p.y, -kPixelLimit, kPixelLimit)};
        x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
      }
      SDL_Rect box{ClampToInt(std::floor(x0), -(1 << 20), 1 << 20), ClampToInt(std::floor(y0), -(1 << 20), 1 << 20), 0, 0};
      box.w = ClampToInt(std::ceil(x1), box.x, 1 << 20) - box.x;
      box.h = ClampToInt(std::ceil(y1), box.y, 1 << 20) - box.y;
      SDL_Rect inside;
      // A line reaching far past the screen is not worth a picture that size.
      if (SDL_IntersectRect(&box, &clip, &inside) && SDL_RectEquals(&box, &inside) &&
          static_cast<int64_t>(box.w) * box.h <= kMaxRasterPixels) {
        cache.raster.Draw(box, cache.output, blended, opaque);
        cache.rasterKey = now;
        cache.raster.Composite(own, clip);
        rs.drawCalls += draws;
        return;
      }
    }
  }
  rs.DrawGeometry(cache.placed, blended, nullptr, true, true);
  // Opaque triangles skip blending.
  rs.DrawGeometry(cache.placed, opaque, nullptr, false, true);
}

}  // namespace engine
