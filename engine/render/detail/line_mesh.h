#pragma once

// Triangles for a thick polyline, point by point, in any space (a line's own, or pixels).
// Across the line the mesh is a set of rings round its centre line: each ring lies at a
// distance from it and has a colour, and the band between two rings blends from one colour
// to the next. So one mesh holds a solid core, a one-pixel feathered edge that anti-aliases
// it on renderers without multisampling, an outline and a glow fading out. Joins are round
// on the outside of every turn and mitred inside, the ends are round caps. A band is two
// halves meeting on the centre line, so at a join the halves of both segments share the
// centre and the inner mitre and only the outer wedge needs filling: nothing is covered
// twice, which keeps translucent bands even.
//
// Points arrive one at a time; a point's join is made once the next point is known, so a
// line that only grows adds triangles at its end and keeps the rest (LineMeshCache).

#include <SDL.h>

#include <array>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

// One point of a line as it is meshed: its place, its half width and its colour.
struct LinePoint {
  Vector2 position;
  float halfWidth = 0;
  Color32 color;
};

// A ring at halfWidth × scale + offset from the centre line (never nearer than the ring
// inside it), in the point's colour or in a colour of its own, its alpha times `alpha`.
// Ring 0 is the centre line itself.
struct LineRing {
  float scale = 0, offset = 0, alpha = 1;
  bool ownColor = false;
  Color32 color;
};

// Triangles go to one of two index lists: bands whose two rings are the same opaque colour
// (they can be drawn without blending), and the others.
struct LineTriangles {
  std::vector<SDL_Vertex> vertices;
  std::vector<int> opaque, blended;
  void Clear() {
    vertices.clear();
    opaque.clear();
    blended.clear();
  }
};

class LineMesher {
 public:
  static constexpr int kMaxRings = 6;

  // `unitsPerPixel`: how long a pixel is where the mesh is drawn; arcs are cut finely
  // enough for that. A `hollow` mesh leaves out the band inside ring 1 (a glow under a
  // line that covers it).
  LineMesher(std::span<const LineRing> rings, float unitsPerPixel, bool hollow = false);

  // Adds the next point and makes the previous one's join (or start cap) and the segment to
  // it. Points must differ from the one before.
  void Add(const LinePoint& p, LineTriangles& out);
  // Ends the line at the last point added (its end cap), leaving this mesher as it was, so
  // that more points can follow. A line of fewer than two points makes nothing.
  void Finish(LineTriangles& out) const;
  int points() const { return count_; }

 private:
  struct Ends {
    int centre = -1;
    std::array<int, kMaxRings> left{}, right{};
  };
  void Emit(const LinePoint& p, const Vector2* dIn, const Vector2* dOut, float lenIn, float lenOut,
            LineTriangles& out);

  std::array<LineRing, kMaxRings> rings_{};
  int ringCount_ = 0;
  float unitsPerPixel_ = 1;
  bool hollow_ = false;
  int count_ = 0;
  LinePoint pending_;  // the last point added, not yet made
  Vector2 dPrev_;      // from the point before it to it
  float lenPrev_ = 0;
  Ends prev_;          // where the last segment made starts
};

// Builds a whole line at once: `points` (fewer than two make nothing), through a mesher.
void BuildLineMesh(std::span<const LinePoint> points, std::span<const LineRing> rings, float unitsPerPixel,
                   LineTriangles& out);

}  // namespace engine
