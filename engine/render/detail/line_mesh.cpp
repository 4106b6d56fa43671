#include "engine/render/detail/line_mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/render/detail/render_backend.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// Long arcs in few pieces: at most this many per turn.
constexpr int kMaxArcSteps = 24;

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
Vector2 Perp(Vector2 d) { return {-d.y, d.x}; }

// Arc pieces for a turn of `angle` radians at `radiusPixels`: enough that the chord error
// stays well under a pixel, few for thin lines.
int Steps(float angle, float radiusPixels) {
  return ClampToInt(std::ceil(std::fabs(angle) * std::sqrt(std::max(radiusPixels, 0.5f)) / 1.2f), 1, kMaxArcSteps);
}

bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// One point's rings worked out: radii and colours, and which list each band goes to.
struct Profile {
  int rings = 0;
  std::array<float, LineMesher::kMaxRings> radius{};
  std::array<SDL_Color, LineMesher::kMaxRings> color{};
  std::array<bool, LineMesher::kMaxRings> opaqueBand{};  // band j: between ring j and j + 1
  bool solidCore = false;  // band 0 is one colour: it needs no centre line

  Profile(std::span<const LineRing> rs, const LinePoint& p) : rings(static_cast<int>(rs.size())) {
    for (int j = 0; j < rings; ++j) {
      const LineRing& r = rs[static_cast<size_t>(j)];
      const float at = j == 0 ? 0.0f : std::max(radius[static_cast<size_t>(j - 1)], p.halfWidth * r.scale + r.offset);
      radius[static_cast<size_t>(j)] = at;
      SDL_Color c = ToSdl(r.ownColor ? r.color : p.color);
      c.a = static_cast<Uint8>(ClampToInt(std::round(c.a * r.alpha), 0, 255));
      color[static_cast<size_t>(j)] = c;
    }
    for (int j = 0; j + 1 < rings; ++j) {
      const SDL_Color a = color[static_cast<size_t>(j)], b = color[static_cast<size_t>(j + 1)];
      opaqueBand[static_cast<size_t>(j)] = SameColor(a, b) && a.a == 255;
    }
    solidCore = SameColor(color[0], color[1]);
  }
};

struct Builder {
  LineTriangles& out;
  const Profile& profile;
  bool hollow;

  int Add(Vector2 p, SDL_Color c) {
    out.vertices.push_back({{p.x, p.y}, c, {0, 0}});
    return static_cast<int>(out.vertices.size()) - 1;
  }
  int Ring(Vector2 p, int ring) { return Add(p, profile.color[static_cast<size_t>(ring)]); }
  void Tri(int band, int a, int b, int c) {
    if (band == 0 && hollow) return;
    auto& list = profile.opaqueBand[static_cast<size_t>(band)] ? out.opaque : out.blended;
    list.insert(list.end(), {a, b, c});
  }
  void Quad(int band, int a, int b, int c, int d) {
    Tri(band, a, b, c);
    Tri(band, a, c, d);
  }

  // Every ring's arc about `c` from the vertices `from` (direction fromDir) to `to`,
  // sweeping `sweep` radians, with the bands between them filled: band 0 as a fan from
  // `pivot` (the centre, or for a solid cap one end of the arc, so the cap meets its segment
  // along one whole edge: a T-junction there would leave pinholes), the others as strips.
  void Arcs(int pivot, Vector2 c, const std::array<int, LineMesher::kMaxRings>& from, Vector2 fromDir, float sweep,
            const std::array<int, LineMesher::kMaxRings>& to, float unitsPerPixel) {
    const int rings = profile.rings;
    const int steps = Steps(sweep, profile.radius[static_cast<size_t>(rings - 1)] / unitsPerPixel);
    const float start = std::atan2(fromDir.y, fromDir.x);
    std::array<int, LineMesher::kMaxRings> prev = from;
    for (int s = 1; s <= steps; ++s) {
      std::array<int, LineMesher::kMaxRings> cur{};
      if (s == steps) {
        cur = to;
      } else {
        const float a = start + sweep * static_cast<float>(s) / static_cast<float>(steps);
        const Vector2 dir{std::cos(a), std::sin(a)};
        for (int j = 1; j < rings; ++j) cur[static_cast<size_t>(j)] = Ring(c + dir * profile.radius[static_cast<size_t>(j)], j);
      }
      if (pivot != prev[1] && pivot != cur[1]) Tri(0, pivot, prev[1], cur[1]);
      for (int j = 1; j + 1 < rings; ++j)
        Quad(j, prev[static_cast<size_t>(j)], prev[static_cast<size_t>(j + 1)], cur[static_cast<size_t>(j + 1)],
             cur[static_cast<size_t>(j)]);
      prev = cur;
    }
  }
};

}  // namespace

LineMesher::LineMesher(std::span<const LineRing> rings, float unitsPerPixel, bool hollow)
    : ringCount_(static_cast<int>(std::min(rings.size(), static_cast<size_t>(kMaxRings)))),
      unitsPerPixel_(unitsPerPixel > 0 ? unitsPerPixel : 1),
      hollow_(hollow) {
  std::copy_n(rings.begin(), ringCount_, rings_.begin());
}

void LineMesher::Add(const LinePoint& p, LineTriangles& out) {
  if (count_ == 0) {
    pending_ = p;
    count_ = 1;
    return;
  }
  Vector2 d = p.position - pending_.position;
  const float len = d.Magnitude();
  d = len > 1e-9f ? d / len : (count_ > 1 ? dPrev_ : Vector2{1, 0});
  Emit(pending_, count_ > 1 ? &dPrev_ : nullptr, &d, lenPrev_, len, out);
  pending_ = p;
  dPrev_ = d;
  lenPrev_ = len;
  ++count_;
}

void LineMesher::Finish(LineTriangles& out) const {
  if (count_ < 2) return;
  LineMesher end = *this;
  end.Emit(pending_, &dPrev_, nullptr, lenPrev_, 0, out);
}

void LineMesher::Emit(const LinePoint& p, const Vector2* dIn, const Vector2* dOut, float lenIn, float lenOut,
                      LineTriangles& out) {
  if (ringCount_ < 2) return;
  const Profile profile({rings_.data(), static_cast<size_t>(ringCount_)}, p);
  Builder b{out, profile, hollow_};
  const int rings = ringCount_;
  const Vector2 c = p.position;
  auto radius = [&](int j) { return profile.radius[static_cast<size_t>(j)]; };
  const bool solid = profile.solidCore || hollow_;
  // The centre line's vertex: always there for a band that fades from it, and for a solid
  // core only where a join or cap fans out from it.
  int centre = solid ? -1 : b.Ring(c, 0);
  auto centreVertex = [&] { return centre >= 0 ? centre : (centre = b.Ring(c, 0)); };
  Ends in, outEnds;

  if (!dIn || !dOut) {
    // A cap: half a circle behind the first point (from the right edge round to the left),
    // or ahead of the last (from the left edge round to the right).
    const Vector2 nrm = Perp(dIn ? *dIn : *dOut);
    for (int j = 1; j < rings; ++j) {
      in.left[static_cast<size_t>(j)] = b.Ring(c + nrm * radius(j), j);
      in.right[static_cast<size_t>(j)] = b.Ring(c - nrm * radius(j), j);
    }
    outEnds = in;
    if (!dIn) b.Arcs(solid ? in.left[1] : centreVertex(), c, in.right, -nrm, -kPi, in.left, unitsPerPixel_);
    else b.Arcs(solid ? in.right[1] : centreVertex(), c, in.left, nrm, -kPi, in.right, unitsPerPixel_);
  } else {
    const Vector2 n0 = Perp(*dIn), n1 = Perp(*dOut);
    const float turn = Cross(*dIn, *dOut);
    const float dot = Vector2::Dot(*dIn, *dOut);
    Vector2 mitre = (n0 + n1).Normalized();
    if (mitre.SqrMagnitude() < 0.5f) mitre = n1;  // a full reversal
    const float cosHalf = std::max(Vector2::Dot(mitre, n1), 0.05f);
    // The inner corner may reach along neither neighbour segment past its far end, nor past
    // the centre of the curve the two segments follow: rings wider than the curve's radius
    // would fold over there, and a fold covers translucent bands twice.
    const float reach = std::min(lenIn, lenOut);
    const float sinHalf = std::sqrt(std::max(0.0f, 0.5f * (1 - dot)));
    const float curveRadius = sinHalf > 1e-6f ? reach / (2 * sinHalf) : 1e30f;
    auto mitreLength = [&](int j) {
      const float r = radius(j);
      return std::min({r / cosHalf, std::sqrt(r * r + reach * reach), std::max(curveRadius, radius(1))});
    };
    if (dot > 0.999f) {
      for (int j = 1; j < rings; ++j) {
        in.left[static_cast<size_t>(j)] = b.Ring(c + mitre * mitreLength(j), j);
        in.right[static_cast<size_t>(j)] = b.Ring(c - mitre * mitreLength(j), j);
      }
      outEnds = in;
    } else {
      const float sweep = std::atan2(turn, dot);  // signed turn from dIn to dOut
      // Turning towards the left edge puts the mitre on the left and the arc on the right.
      const bool left = turn > 0;
      const float side = left ? 1.0f : -1.0f;
      std::array<int, kMaxRings> m{}, a0{}, a1{};
      for (int j = 1; j < rings; ++j) {
        m[static_cast<size_t>(j)] = b.Ring(c + mitre * (side * mitreLength(j)), j);
        a0[static_cast<size_t>(j)] = b.Ring(c - n0 * (side * radius(j)), j);
        a1[static_cast<size_t>(j)] = b.Ring(c - n1 * (side * radius(j)), j);
      }
      const int pivot = centreVertex();
      if (solid) {
        b.Tri(0, m[1], a0[1], pivot);
        b.Tri(0, m[1], pivot, a1[1]);
      }
      b.Arcs(pivot, c, a0, n0 * -side, sweep, a1, unitsPerPixel_);
      if (left) {
        in.left = outEnds.left = m;
        in.right = a0;
        outEnds.right = a1;
      } else {
        in.right = outEnds.right = m;
        in.left = a0;
        outEnds.left = a1;
      }
    }
  }
  in.centre = outEnds.centre = centre;

  if (dIn) {
    // The segment from the previous point.
    const Ends& from = prev_;
    if (solid) {
      b.Quad(0, from.left[1], from.right[1], in.right[1], in.left[1]);
    } else {
      b.Quad(0, from.left[1], from.centre, in.centre, in.left[1]);
      b.Quad(0, from.centre, from.right[1], in.right[1], in.centre);
    }
    for (int j = 1; j + 1 < rings; ++j) {
      const size_t k = static_cast<size_t>(j);
      b.Quad(j, from.left[k], from.left[k + 1], in.left[k + 1], in.left[k]);
      b.Quad(j, from.right[k], from.right[k + 1], in.right[k + 1], in.right[k]);
    }
  }
  prev_ = outEnds;
}

void BuildLineMesh(std::span<const LinePoint> points, std::span<const LineRing> rings, float unitsPerPixel,
                   LineTriangles& out) {
  LineMesher mesher(rings, unitsPerPixel);
  for (const LinePoint& p : points) mesher.Add(p, out);
  mesher.Finish(out);
}

}  // namespace engine
