#include "engine/render/detail/surface_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

struct Edge {
  // w(x, y) = a·x + b·y + c, positive inside; `topLeft` edges own the pixels exactly on them.
  float a, b, c;
  bool topLeft;
  bool Inside(float w) const { return w > 0 || (w == 0 && topLeft); }
};

// The edge from p to q of a triangle wound so that its inside is on the left of each edge
// (in pixel space, y down). Its reverse, the same edge of the neighbouring triangle, has
// every coefficient negated exactly and the other `topLeft`, so the two share out the
// pixels on the edge between them, each to one.
Edge MakeEdge(SDL_FPoint p, SDL_FPoint q) {
  Edge e;
  e.a = p.y - q.y;
  e.b = q.x - p.x;
  e.c = p.x * q.y - p.y * q.x;
  e.topLeft = (e.a == 0 && e.b < 0) || e.a > 0;
  return e;
}

// floor and ceil for |v| < 2^31 without a library call (the baseline x86-64 has no rounding
// instruction, and these run for every row of every triangle).
inline int Floor(float v) {
  const int i = static_cast<int>(v);
  return v < static_cast<float>(i) ? i - 1 : i;
}
inline int Ceil(float v) {
  const int i = static_cast<int>(v);
  return v > static_cast<float>(i) ? i + 1 : i;
}

// Colour channels in 16.16 fixed point, stepped across a row.
struct Fixed {
  int32_t r, g, b, a;
};
inline int32_t ToFixed(float v) { return static_cast<int32_t>(std::clamp(v, 0.0f, 255.0f) * 65536.0f); }

void Span(uint32_t* px, int count, Fixed c, Fixed step, bool blend) {
  for (int i = 0; i < count; ++i, ++px) {
    const uint32_t r = static_cast<uint32_t>(c.r >> 16), g = static_cast<uint32_t>(c.g >> 16),
                   b = static_cast<uint32_t>(c.b >> 16), a = static_cast<uint32_t>(c.a >> 16);
    c.r += step.r, c.g += step.g, c.b += step.b, c.a += step.a;
    if (!blend || a >= 255) {
      *px = ((blend ? 255u : a) << 24) | (r << 16) | (g << 8) | b;
      continue;
    }
    if (a == 0) continue;
    // Source over, rounded: x·k/255 as (x·k + 128 + ((x·k + 128) >> 8)) >> 8.
    const uint32_t d = *px, inv = 255 - a;
    auto mix = [&](uint32_t src, uint32_t dst, uint32_t k) {
      const uint32_t t = src * k + dst * (255 - k) + 128;
      return (t + (t >> 8)) >> 8;
    };
    const uint32_t da = d >> 24;
    const uint32_t oa = a + ((da * inv + 128 + ((da * inv + 128) >> 8)) >> 8);
    *px = (std::min(oa, 255u) << 24) | (mix(r, (d >> 16) & 255, a) << 16) | (mix(g, (d >> 8) & 255, a) << 8) |
          mix(b, d & 255, a);
  }
}

void Triangle(SDL_Surface* s, const SDL_Rect& clip, const SDL_Vertex& v0, SDL_Vertex v1, SDL_Vertex v2, bool blend) {
  SDL_FPoint p0 = v0.position, p1 = v1.position, p2 = v2.position;
  float area = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
  if (!(std::fabs(area) > 1e-6f)) return;  // flat, or not a number
  if (area < 0) {
    std::swap(v1, v2);
    std::swap(p1, p2);
    area = -area;
  }
  // Each vertex's weight is the edge function of the edge facing it.
  const Edge e0 = MakeEdge(p1, p2), e1 = MakeEdge(p2, p0), e2 = MakeEdge(p0, p1);
  // Positions come clamped to ±2^20 pixels, well inside int.
  const int xMin = std::max(Floor(std::min({p0.x, p1.x, p2.x})), clip.x);
  const int xMax = std::min(Ceil(std::max({p0.x, p1.x, p2.x})), clip.x + clip.w);
  const int yMin = std::max(Floor(std::min({p0.y, p1.y, p2.y})), clip.y);
  const int yMax = std::min(Ceil(std::max({p0.y, p1.y, p2.y})), clip.y + clip.h);
  if (xMin >= xMax || yMin >= yMax) return;

  const SDL_Color c0 = v0.color, c1 = v1.color, c2 = v2.color;
  const float inv = 1.0f / area;
  // A channel at a pixel centre, from the three edge functions there; and its step in x.
  auto at = [&](Uint8 a, Uint8 b, Uint8 c, float w0, float w1, float w2) {
    return (static_cast<float>(a) * w0 + static_cast<float>(b) * w1 + static_cast<float>(c) * w2) * inv;
  };
  auto dx = [&](Uint8 a, Uint8 b, Uint8 c) {
    return static_cast<int32_t>((static_cast<float>(a) * e0.a + static_cast<float>(b) * e1.a +
                                 static_cast<float>(c) * e2.a) * inv * 65536.0f);
  };
  const Fixed step{dx(c0.r, c1.r, c2.r), dx(c0.g, c1.g, c2.g), dx(c0.b, c1.b, c2.b), dx(c0.a, c1.a, c2.a)};
  // Where each edge crosses a row, as x = slope·y + at0 (the x whose pixel centre lies on
  // it; pixel x is inside where a·(x + 0.5) + b·y + c > 0, or = 0 on a top-left edge).
  struct RowCross {
    const Edge* edge;
    bool level;
    float slope, at0;
  };
  RowCross crosses[3];
  int k = 0;
  for (const Edge* e : {&e0, &e1, &e2}) {
    RowCross& r = crosses[k++];
    r.edge = e;
    r.level = e->a == 0;
    r.slope = r.level ? 0 : -e->b / e->a;
    r.at0 = r.level ? 0 : -e->c / e->a - 0.5f;
  }
  auto* const base = static_cast<uint8_t*>(s->pixels);
  for (int y = yMin; y < yMax; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    // On a row each edge is inside on one side of the x where it crosses the row's pixel
    // centres; the span is where all three agree. An edge and its reverse work out that x
    // alike, so neighbouring triangles meet on it exactly.
    int xa = xMin, xb = xMax;
    for (const RowCross& r : crosses) {
      if (r.level) {
        if (!r.edge->Inside(r.edge->b * py + r.edge->c)) xb = xa;
        continue;
      }
      const float cross = r.slope * py + r.at0;
      if (!(std::fabs(cross) < 1e9f)) {
        if (!(cross > 0) == (r.edge->a > 0)) continue;  // the whole row is on the inside
        xb = xa;
        continue;
      }
      if (r.edge->a > 0) xa = std::max(xa, r.edge->topLeft ? Ceil(cross) : Floor(cross) + 1);
      else xb = std::min(xb, r.edge->topLeft ? Floor(cross) + 1 : Ceil(cross));
    }
    if (xa >= xb) continue;
    const float px = static_cast<float>(xa) + 0.5f;
    const float w0 = e0.a * px + e0.b * py + e0.c, w1 = e1.a * px + e1.b * py + e1.c,
                w2 = e2.a * px + e2.b * py + e2.c;
    const Fixed start{ToFixed(at(c0.r, c1.r, c2.r, w0, w1, w2)), ToFixed(at(c0.g, c1.g, c2.g, w0, w1, w2)),
                      ToFixed(at(c0.b, c1.b, c2.b, w0, w1, w2)), ToFixed(at(c0.a, c1.a, c2.a, w0, w1, w2))};
    auto* row = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * s->pitch);
    Span(row + xa, xb - xa, start, step, blend);
  }
}

}  // namespace

void RasterizeTriangles(SDL_Surface* surface, const SDL_Rect& clip, std::span<const SDL_Vertex> vertices,
                        std::span<const int> indices, bool blend) {
  if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888) return;
  SDL_Rect area{0, 0, surface->w, surface->h};
  SDL_IntersectRect(&area, &clip, &area);
  if (area.w <= 0 || area.h <= 0) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const int n = static_cast<int>(vertices.size());
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    Triangle(surface, area, vertices[static_cast<size_t>(a)], vertices[static_cast<size_t>(b)],
             vertices[static_cast<size_t>(c)], blend);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

}  // namespace engine
