#pragma once

// Thin boxes laid end to end, as a drawn stroke's segment colliders are, and the few convex
// polygons that can stand in for them as fixtures. Box2D's cost follows fixtures, not area:
// each one is a broad-phase proxy, and two strokes lying on each other make one contact per
// pair of overlapping boxes, each checked against a body's whole contact list when it is
// found. A run of boxes becomes one polygon of at most eight vertices when the polygon and
// the boxes' union are the same shape to within a tolerance: every point of either lies
// that close to the other.

#include <box2d/box2d.h>

#include <vector>

namespace engine {

struct ChainBox {
  b2Vec2 centre;
  b2Vec2 axis;       // unit; the box runs from centre - axis * halfLength to centre + axis * halfLength
  float halfLength;
  float halfWidth;
};

struct ChainPiece {
  int first = 0;
  int count = 0;        // the boxes [first, first + count)
  int vertexCount = 0;  // 0: a single box, kept as it is
  b2Vec2 vertices[b2_maxPolygonVertices];
  float deviation = 0;  // a bound on how far the polygon and the boxes' union lie apart
};

// How many boxes one polygon may stand in for at most, so that finding the box under a point
// of the polygon stays a short search.
inline constexpr int kMaxBoxesPerPiece = 256;

// Splits `boxes` into consecutive pieces, from the first on, each as long as it can be while
// its polygon stays within `tolerance` of its boxes. Boxes join only where one ends where the
// next one starts, with the same width.
std::vector<ChainPiece> MergeBoxChain(const std::vector<ChainBox>& boxes, float tolerance);

// The polygon for boxes [first, first + count), or false when it would lie further than
// `tolerance` from them.
bool MergeBoxRun(const std::vector<ChainBox>& boxes, int first, int count, float tolerance, ChainPiece& out);

}  // namespace engine
