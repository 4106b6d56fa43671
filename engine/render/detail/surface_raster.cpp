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

// Source over, rounded, on two channels packed in the 0x00FF00FF lanes of a word: each lane
// is x·k/255 + y·(255 − k)/255 as (t + 128 + ((t + 128) >> 8)) >> 8, which stays inside its
// 16 bits. k = 0 gives y and k = 255 gives x exactly, so no pixel needs a branch.
inline uint32_t MixLanes(uint32_t src, uint32_t dst, uint32_t k) {
  uint32_t t = src * k + dst * (255 - k) + 0x00800080u;
  t += (t >> 8) & 0x00FF00FFu;
  return (t >> 8) & 0x00FF00FFu;
}
// `argb` (its alpha ignored) over the pixel with alpha `a`; the pixel's own alpha becomes
// a + da·(255 − a)/255, which is the same mix with 255 for the source.
inline uint32_t BlendOver(uint32_t d, uint32_t srcRB, uint32_t srcAG, uint32_t a) {
  return MixLanes(srcRB, d & 0x00FF00FFu, a) | (MixLanes(srcAG, (d >> 8) & 0x00FF00FFu, a) << 8);
}

void Span(uint32_t* px, int count, Fixed c, Fixed step, bool blend) {
  for (int i = 0; i < count; ++i, ++px) {
    const uint32_t r = static_cast<uint32_t>(c.r >> 16), g = static_cast<uint32_t>(c.g >> 16),
                   b = static_cast<uint32_t>(c.b >> 16), a = static_cast<uint32_t>(c.a >> 16);
    c.r += step.r, c.g += step.g, c.b += step.b, c.a += step.a;
    if (!blend) *px = (a << 24) | (r << 16) | (g << 8) | b;
    else *px = BlendOver(*px, (r << 16) | b, 0x00FF0000u | g, a);
  }
}

// One colour whose alpha alone changes across the span: a line's feathered edge, a glow.
void FlatSpan(uint32_t* px, int count, uint32_t srcRB, uint32_t srcAG, int32_t a, int32_t step) {
  for (int i = 0; i < count; ++i, a += step) px[i] = BlendOver(px[i], srcRB, srcAG, static_cast<uint32_t>(a >> 16));
}

// A channel over the triangle as value(x, y) = dx·x + dy·y + at0.
struct Plane {
  float dx, dy, at0;
  float At(float x, float y) const { return dx * x + dy * y + at0; }
};

void Triangle(SDL_Surface* s, SDL_Point origin, const SDL_Rect& clip, const SDL_Vertex& v0, SDL_Vertex v1, SDL_Vertex v2,
              bool blend) {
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
  auto plane = [&](Uint8 a, Uint8 b, Uint8 c) {
    const float fa = a, fb = b, fc = c;
    return Plane{(fa * e0.a + fb * e1.a + fc * e2.a) * inv, (fa * e0.b + fb * e1.b + fc * e2.b) * inv,
                 (fa * e0.c + fb * e1.c + fc * e2.c) * inv};
  };
  // Most triangles are of one colour, often of one alpha too: the core of a line, its
  // edge fading out, a glow. Those interpolate the alpha alone, or nothing.
  const bool oneColor = c0.r == c1.r && c0.r == c2.r && c0.g == c1.g && c0.g == c2.g && c0.b == c1.b && c0.b == c2.b;
  const bool oneAlpha = c0.a == c1.a && c0.a == c2.a;
  const Plane pa = plane(c0.a, c1.a, c2.a);
  Plane pr{}, pg{}, pb{};
  if (!oneColor) pr = plane(c0.r, c1.r, c2.r), pg = plane(c0.g, c1.g, c2.g), pb = plane(c0.b, c1.b, c2.b);
  auto fixedStep = [](const Plane& p) { return static_cast<int32_t>(p.dx * 65536.0f); };
  const Fixed step{fixedStep(pr), fixedStep(pg), fixedStep(pb), fixedStep(pa)};
  const uint32_t rgb = (static_cast<uint32_t>(c0.r) << 16) | (static_cast<uint32_t>(c0.g) << 8) | c0.b;
  const uint32_t srcRB = rgb & 0x00FF00FFu, srcAG = 0x00FF0000u | c0.g;
  // Where each edge crosses a row, as x = slope·y + at0 (the x whose pixel centre lies on
  // it; pixel x is inside where a·(x + 0.5) + b·y + c > 0, or = 0 on a top-left edge). An
  // edge and its reverse work these out alike, so neighbouring triangles meet on it exactly.
  // Each edge bounds a row on the left (a > 0) or on the right; level ones (a = 0) keep a
  // row or drop it whole.
  struct RowCross {
    float slope, at0;
    int onEdge;  // 1 where a pixel centre exactly on the edge belongs to the side past it
  };
  RowCross lefts[3], rights[3];
  const Edge* levels[3];
  int nLeft = 0, nRight = 0, nLevel = 0;
  for (const Edge* e : {&e0, &e1, &e2}) {
    if (e->a == 0) {
      levels[nLevel++] = e;
      continue;
    }
    const RowCross r{-e->b / e->a, -e->c / e->a - 0.5f, e->a > 0 ? !e->topLeft : e->topLeft};
    if (e->a > 0) lefts[nLeft++] = r;
    else rights[nRight++] = r;
  }
  // Crossings far outside the box are held just outside it, where they clip as far off ones do.
  const float lo = static_cast<float>(xMin - 1), hi = static_cast<float>(xMax + 1);
  // The first pixel past a crossing: the pixel just on it counts when `onEdge` says so.
  auto past = [&](const RowCross& r, float py) {
    const float cross = std::clamp(r.slope * py + r.at0, lo, hi);
    const int f = Floor(cross);
    return f + (static_cast<float>(f) != cross || r.onEdge ? 1 : 0);
  };
  auto* const base = static_cast<uint8_t*>(s->pixels);
  for (int y = yMin; y < yMax; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    int xa = xMin, xb = xMax;
    for (int i = 0; i < nLeft; ++i) xa = std::max(xa, past(lefts[i], py));
    for (int i = 0; i < nRight; ++i) xb = std::min(xb, past(rights[i], py));
    for (int i = 0; i < nLevel; ++i)
      if (!levels[i]->Inside(levels[i]->b * py + levels[i]->c)) xb = xa;
    if (xa >= xb) continue;
    const float px = static_cast<float>(xa) + 0.5f;
    auto* row = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y - origin.y) * s->pitch) + (xa - origin.x);
    const int count = xb - xa;
    if (oneColor && oneAlpha && (c0.a == 255 || !blend)) {
      std::fill_n(row, count, (blend ? 0xFF000000u : static_cast<uint32_t>(c0.a) << 24) | rgb);
    } else if (oneColor && blend) {
      FlatSpan(row, count, srcRB, srcAG, ToFixed(pa.At(px, py)), step.a);
    } else {
      const Fixed start{ToFixed(pr.At(px, py)), ToFixed(pg.At(px, py)), ToFixed(pb.At(px, py)), ToFixed(pa.At(px, py))};
      Span(row, count, oneColor ? Fixed{static_cast<int32_t>(c0.r) << 16, static_cast<int32_t>(c0.g) << 16,
                                        static_cast<int32_t>(c0.b) << 16, start.a}
                                : start,
           step, blend);
    }
  }
}

// The layouts drawn into: ARGB8888, and a window's XRGB8888 whose fourth byte is unused
// (written, never read as coverage).
bool FourByteRgb(const SDL_Surface& s) {
  return s.format->format == SDL_PIXELFORMAT_ARGB8888 || s.format->format == SDL_PIXELFORMAT_RGB888;
}

}  // namespace

void RasterizeTriangles(SDL_Surface* surface, const SDL_Rect& clip, std::span<const SDL_Vertex> vertices,
                        std::span<const int> indices, bool blend, SDL_Point origin) {
  if (!surface || !FourByteRgb(*surface)) return;
  SDL_Rect area{origin.x, origin.y, surface->w, surface->h};
  SDL_IntersectRect(&area, &clip, &area);
  if (area.w <= 0 || area.h <= 0) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const int n = static_cast<int>(vertices.size());
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    Triangle(surface, origin, area, vertices[static_cast<size_t>(a)], vertices[static_cast<size_t>(b)],
             vertices[static_cast<size_t>(c)], blend);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void SurfaceRaster::Draw(const SDL_Rect& box, std::span<const SDL_Vertex> vertices, std::span<const int> blended,
                         std::span<const int> opaque) {
  Clear();
  if (box.w <= 0 || box.h <= 0) return;
  x = box.x;
  y = box.y;
  width = box.w;
  height = box.h;
  pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  SDL_Surface* own = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
  if (!own) {
    Clear();
    return;
  }
  // Drawn where the triangles are, into a surface that starts at the box: every pixel
  // comes out as it would on the screen.
  RasterizeTriangles(own, box, vertices, blended, true, {x, y});
  RasterizeTriangles(own, box, vertices, opaque, false, {x, y});
  SDL_FreeSurface(own);
  rowFirst.assign(static_cast<size_t>(height), 0);
  rowEnd.assign(static_cast<size_t>(height), 0);
  for (int r = 0; r < height; ++r) {
    const uint32_t* row = pixels.data() + static_cast<size_t>(r) * static_cast<size_t>(width);
    int first = 0, end = width;
    while (first < end && row[first] == 0) ++first;
    while (end > first && row[end - 1] == 0) --end;
    rowFirst[static_cast<size_t>(r)] = first;
    rowEnd[static_cast<size_t>(r)] = end;
  }
}

void SurfaceRaster::Composite(SDL_Surface* surface, const SDL_Rect& clip) const {
  if (!surface || !FourByteRgb(*surface) || width <= 0) return;
  SDL_Rect area{0, 0, surface->w, surface->h};
  SDL_IntersectRect(&area, &clip, &area);
  const int y0 = std::max(y, area.y), y1 = std::min(y + height, area.y + area.h);
  if (y0 >= y1) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  auto* const base = static_cast<uint8_t*>(surface->pixels);
  for (int ty = y0; ty < y1; ++ty) {
    const size_t r = static_cast<size_t>(ty - y);
    const int x0 = std::max(x + rowFirst[r], area.x), x1 = std::min(x + rowEnd[r], area.x + area.w);
    if (x0 >= x1) continue;
    const uint32_t* src = pixels.data() + r * static_cast<size_t>(width) + (x0 - x);
    auto* dst = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(ty) * surface->pitch) + x0;
    for (int i = 0; i < x1 - x0; ++i) {
      // Premultiplied over: what is there keeps (255 − a)/255 of itself, and the colour adds.
      const uint32_t sp = src[i], a = sp >> 24, d = dst[i];
      dst[i] = ((MixLanes(0, d & 0x00FF00FFu, a) + (sp & 0x00FF00FFu)) |
                ((MixLanes(0, (d >> 8) & 0x00FF00FFu, a) + ((sp >> 8) & 0x00FF00FFu)) << 8));
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

}  // namespace engine
