#include "engine/render/detail/line_mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/render/detail/render_backend.h"

namespace engine {

namespace {

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

struct Builder {
  std::vector<SDL_Vertex>& v;
  std::vector<int>& idx;

  int Add(Vector2 p, SDL_Color c) {
    v.push_back({{p.x, p.y}, c, {0, 0}});
    return static_cast<int>(v.size()) - 1;
  }
  void Tri(int a, int b, int c) { idx.insert(idx.end(), {a, b, c}); }

  // Arc segments for a turn of `angle` radians at radius `r`: enough that the chord error
  // stays well under a pixel, few for thin lines.
  static int Steps(float angle, float r) {
    return ClampToInt(std::ceil(std::fabs(angle) * std::sqrt(std::max(r, 0.5f)) / 1.2f), 1, 24);
  }

  // An arc of radius r about c from the edge vertex `from` to the edge vertex `to`,
  // sweeping `sweep` radians, filled as a fan from `pivot` (the centre, or for a solid cap
  // one end of the arc, so the cap meets its segment along one whole edge: a T-junction
  // there would leave pinholes in the fill).
  void Arc(int pivot, Vector2 c, int from, Vector2 fromDir, float sweep, int to, float r, SDL_Color edge) {
    const int steps = Steps(sweep, r);
    const float start = std::atan2(fromDir.y, fromDir.x);
    int prev = from;
    for (int s = 1; s < steps; ++s) {
      const float a = start + sweep * static_cast<float>(s) / static_cast<float>(steps);
      int cur = Add({c.x + std::cos(a) * r, c.y + std::sin(a) * r}, edge);
      if (pivot != prev) Tri(pivot, prev, cur);
      prev = cur;
    }
    if (pivot != to && pivot != prev) Tri(pivot, prev, to);
  }
};

SDL_Color EdgeColor(Color32 c, float edgeAlpha) {
  SDL_Color edge = ToSdl(c);
  edge.a = static_cast<Uint8>(ClampToInt(std::round(edge.a * edgeAlpha), 0, 255));
  return edge;
}

}  // namespace

void BuildLineMesh(std::span<const LinePoint> pts, float edgeAlpha, std::vector<SDL_Vertex>& vertices,
                   std::vector<int>& indices) {
  const size_t n = pts.size();
  if (n == 0) return;
  Builder b{vertices, indices};
  // A solid line needs no centre line inside its segments: two triangles a segment, half of
  // what the fading glow takes. Its joins then fill the wedge between the segment ends.
  const bool solid = edgeAlpha >= 1.0f;
  constexpr float kPi = 3.14159265358979f;

  if (n == 1) {  // a dot
    const LinePoint& p = pts[0];
    const SDL_Color edge = EdgeColor(p.color, edgeAlpha);
    int c = b.Add(p.position, ToSdl(p.color));
    int first = b.Add(p.position + Vector2{p.halfWidth, 0}, edge);
    b.Arc(c, p.position, first, {1, 0}, 2 * kPi - 0.001f, first, p.halfWidth, edge);
    return;
  }

  int prevCentre = -1, prevL = -1, prevR = -1;
  Vector2 dPrev{};
  float lenPrev = 0;
  for (size_t i = 0; i < n; ++i) {
    const LinePoint& p = pts[i];
    const Vector2 c = p.position;
    const float h = p.halfWidth;
    const SDL_Color edge = EdgeColor(p.color, edgeAlpha);
    Vector2 dNext{};
    float lenNext = 0;
    if (i + 1 < n) {
      Vector2 d = pts[i + 1].position - c;
      lenNext = d.Magnitude();
      dNext = lenNext > 1e-6f ? d / lenNext : (i > 0 ? dPrev : Vector2{1, 0});
    }
    const int centre = b.Add(c, ToSdl(p.color));
    int inL, inR, outL, outR;  // edge vertices ending the incoming and starting the outgoing segment

    if (i == 0) {
      const Vector2 nrm{-dNext.y, dNext.x};
      outL = b.Add(c + nrm * h, edge);
      outR = b.Add(c - nrm * h, edge);
      inL = outL;
      inR = outR;
      // Start cap: half a circle behind the first point, from the right edge to the left.
      b.Arc(solid ? outL : centre, c, outR, -nrm, -kPi, outL, h, edge);
    } else if (i + 1 == n) {
      const Vector2 nrm{-dPrev.y, dPrev.x};
      inL = b.Add(c + nrm * h, edge);
      inR = b.Add(c - nrm * h, edge);
      outL = inL;
      outR = inR;
      b.Arc(solid ? inR : centre, c, inL, nrm, -kPi, inR, h, edge);
    } else {
      const Vector2 n0{-dPrev.y, dPrev.x}, n1{-dNext.y, dNext.x};
      const float turn = Cross(dPrev, dNext);
      const float dot = Vector2::Dot(dPrev, dNext);
      Vector2 mitre = (n0 + n1).Normalized();
      if (mitre.SqrMagnitude() < 0.5f) mitre = n1;  // a full reversal
      const float cosHalf = std::max(Vector2::Dot(mitre, n1), 0.05f);
      // The inner corner may reach along neither neighbour segment past its far end.
      const float reach = std::min(lenPrev, lenNext);
      const float len = std::min(h / cosHalf, std::sqrt(h * h + reach * reach));
      if (dot > 0.999f) {
        inL = outL = b.Add(c + mitre * len, edge);
        inR = outR = b.Add(c - mitre * len, edge);
      } else {
        const float sweep = std::atan2(turn, dot);  // signed turn from dPrev to dNext
        if (turn > 0) {
          // Turning towards the left edge: the mitre is on the left, the arc on the right.
          const int m = b.Add(c + mitre * len, edge);
          const int a0 = b.Add(c - n0 * h, edge);
          const int a1 = b.Add(c - n1 * h, edge);
          if (solid) {
            b.Tri(m, a0, centre);
            b.Tri(m, centre, a1);
          }
          b.Arc(centre, c, a0, -n0, sweep, a1, h, edge);
          inL = m, inR = a0, outL = m, outR = a1;
        } else {
          const int m = b.Add(c - mitre * len, edge);
          const int a0 = b.Add(c + n0 * h, edge);
          const int a1 = b.Add(c + n1 * h, edge);
          if (solid) {
            b.Tri(m, a0, centre);
            b.Tri(m, centre, a1);
          }
          b.Arc(centre, c, a0, n0, sweep, a1, h, edge);
          inL = a0, inR = m, outL = a1, outR = m;
        }
      }
    }

    if (i > 0 && solid) {
      b.Tri(prevL, prevR, inR);
      b.Tri(prevL, inR, inL);
    } else if (i > 0) {
      // The segment from the previous point: a left half and a right half, so that the
      // colour can fall off from the centre line.
      b.Tri(prevL, prevCentre, centre);
      b.Tri(prevL, centre, inL);
      b.Tri(prevCentre, prevR, inR);
      b.Tri(prevCentre, inR, centre);
    }
    prevCentre = centre;
    prevL = outL;
    prevR = outR;
    dPrev = dNext;
    lenPrev = lenNext;
  }
}

}  // namespace engine
