// Merging a chain of thin boxes into polygons: every piece stays the same shape as its boxes
// to within the tolerance, checked by brute force; bends are not merged across.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/detail/box_chain.h"
#include "engine/physics/physics_world.h"

using namespace engine;

namespace {

constexpr float kHalfWidth = 0.05f;
// Taken from the physics world itself, so these checks follow the tolerance the game merges with.
constexpr float kTolerance = PhysicsWorld::kMergeTolerance;

// The boxes a stroke through `points` gets: one per pair of neighbours.
std::vector<ChainBox> BoxesAlong(const std::vector<b2Vec2>& points) {
  std::vector<ChainBox> boxes;
  // Gives one box fewer than there are points. Neighbouring points must differ, because the axis
  // is divided by their distance.
  for (size_t i = 1; i < points.size(); ++i) {
    const b2Vec2 d = points[i] - points[i - 1];
    const float len = d.Length();
    boxes.push_back({0.5f * (points[i] + points[i - 1]), (1.0f / len) * d, 0.5f * len, kHalfWidth});
  }
  return boxes;
}

float BoxDistance(b2Vec2 p, const ChainBox& b) {
  const b2Vec2 r = p - b.centre;
  const float along = std::abs(b2Dot(r, b.axis)) - b.halfLength;
  const float across = std::abs(b2Cross(b.axis, r)) - b.halfWidth;
  const float ox = std::max(along, 0.0f), oy = std::max(across, 0.0f);
  return std::sqrt(ox * ox + oy * oy);
}

float PolygonDistance(b2Vec2 p, const ChainPiece& piece) {
  bool inside = true;
  float d = 1e9f;
  for (int i = 0; i < piece.vertexCount; ++i) {
    const b2Vec2 a = piece.vertices[i], b = piece.vertices[(i + 1) % piece.vertexCount];
    // Vertices are expected counter-clockwise, so a point to the right of any edge lies outside
    // the polygon.
    if (b2Cross(b - a, p - a) < 0) inside = false;
    const b2Vec2 ab = b - a;
    // Clamping keeps the nearest point on the edge itself and not on the line through it.
    const float t = std::clamp(b2Dot(p - a, ab) / b2Dot(ab, ab), 0.0f, 1.0f);
    d = std::min(d, b2Distance(p, a + t * ab));
  }
  return inside ? 0 : d;
}

// The distance between a piece's polygon and its boxes' union, both ways, sampled on a
// grid finer than the tolerance over the piece and along every outline.
float SampledDeviation(const std::vector<ChainBox>& boxes, const ChainPiece& piece) {
  // Fine enough that an excess as wide as the tolerance can't slip between two samples.
  const float step = kTolerance / 4;
  auto toUnion = [&](b2Vec2 p) {
    float d = 1e9f;
    for (int k = piece.first; k < piece.first + piece.count; ++k) {
      const ChainBox& b = boxes[k];
      // Half the length plus half the width is at least the distance to a corner, so this is a
      // lower bound for the box's distance. Boxes that can't beat the best so far are skipped.
      if (b2Distance(p, b.centre) - b.halfLength - b.halfWidth > d) continue;
      d = std::min(d, BoxDistance(p, b));
    }
    return d;
  };
  float worst = 0;
  auto walk = [&](b2Vec2 a, b2Vec2 b, const std::function<float(b2Vec2)>& dist) {
    // At least one step, so even a very short edge has both its ends sampled. Rounding down can
    // stretch the spacing a little: 2.5 steps become 2 longer ones.
    const int n = std::max(1, static_cast<int>(b2Distance(a, b) / step));
    for (int i = 0; i <= n; ++i) worst = std::max(worst, dist(a + (static_cast<float>(i) / n) * (b - a)));
  };
  for (int i = 0; i < piece.vertexCount; ++i)
    walk(piece.vertices[i], piece.vertices[(i + 1) % piece.vertexCount], toUnion);
  // The other direction: polygon outlines alone would not show a part of a box that sticks out of
  // the polygon.
  for (int k = piece.first; k < piece.first + piece.count; ++k) {
    const ChainBox& b = boxes[k];
    const b2Vec2 l = b.halfLength * b.axis, w = b.halfWidth * b2Vec2(-b.axis.y, b.axis.x);
    const b2Vec2 c[4] = {b.centre - l - w, b.centre + l - w, b.centre + l + w, b.centre - l + w};
    for (int i = 0; i < 4; ++i)
      walk(c[i], c[(i + 1) % 4], [&](b2Vec2 p) { return PolygonDistance(p, piece); });
  }
  return worst;
}

// Needs n of at least 2, as the division is by n - 1. Both end points are included.
std::vector<b2Vec2> Line(b2Vec2 from, b2Vec2 to, int n) {
  std::vector<b2Vec2> p;
  for (int i = 0; i < n; ++i) p.push_back(from + (static_cast<float>(i) / (n - 1)) * (to - from));
  return p;
}

// Starts at the origin heading along x, on a circle centred at (0, radius). The spacing is
// measured along the arc, so each step turns by spacing / radius.
std::vector<b2Vec2> Arc(float radius, float spacing, int n) {
  std::vector<b2Vec2> p;
  for (int i = 0; i < n; ++i) {
    const float a = spacing * static_cast<float>(i) / radius;
    p.push_back({radius * std::sin(a), radius - radius * std::cos(a)});
  }
  return p;
}

// Pointer positions as screens give them: on whole pixels of 1/192 unit.
std::vector<b2Vec2> OnPixels(std::vector<b2Vec2> p) {
  std::vector<b2Vec2> out;
  for (b2Vec2 q : p) {
    const b2Vec2 r(std::round(q.x * 192) / 192, std::round(q.y * 192) / 192);
    // Close points can round to the same pixel. Repeats are dropped, since they would make a box
    // of zero length.
    if (out.empty() || out.back() != r) out.push_back(r);
  }
  return out;
}

std::vector<b2Vec2> Wave(float length, float amplitude, float waves, int n) {
  std::vector<b2Vec2> p;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / (n - 1);
    p.push_back({length * t, amplitude * std::sin(6.2831853f * waves * t)});
  }
  return p;
}

// The radius grows evenly from r0 to r1 over all turns, so the inner turns bend the most.
std::vector<b2Vec2> Spiral(float r0, float r1, float turns, int n) {
  std::vector<b2Vec2> p;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / (n - 1), a = 6.2831853f * turns * t, r = r0 + (r1 - r0) * t;
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

// A line whose points wander across it by `by`, alternately.
std::vector<b2Vec2> Jittered(std::vector<b2Vec2> p, float by) {
  // Even points go down and odd ones up, so neighbours end up 2 * by apart across the line.
  for (size_t i = 0; i < p.size(); ++i) p[i].y += (i % 2 ? by : -by);
  return p;
}

std::vector<b2Vec2> Join(std::vector<b2Vec2> a, const std::vector<b2Vec2>& b) {
  // Skips the first point of b, which repeats the last of a and would make a zero-length box at
  // the join.
  a.insert(a.end(), b.begin() + 1, b.end());
  return a;
}

TEST(BoxChain, EveryPieceStaysWithinTheToleranceOfItsBoxes) {
  struct Case {
    const char* name;
    std::vector<b2Vec2> points;
    int mostPieces;  // at most this many pieces
  };
  // Low caps demand merging: 40 points in a fast straight line must become one piece. A cap as
  // high as the number of boxes, like 200 for the tight arc, demands none and leaves the shape
  // checks to do the work.
  const Case cases[] = {
      {"straight, slow", Line({-2, 0.3f}, {2, -0.1f}, 800), 800 / kMaxBoxesPerPiece + 1},
      {"straight, fast", Line({-2, 1}, {2, 1.2f}, 40), 1},
      {"gentle arc", Arc(3.0f, 0.02f, 300), 60},
      {"tight arc", Arc(0.6f, 0.02f, 200), 200},
      {"slow arc", Arc(1.0f, 0.003f, 600), 120},
      {"on whole pixels", OnPixels(Line({-1.3f, 0.2f}, {1.7f, 0.9f}, 700)), 700},
      {"tiny segments", Line({0, 0}, {0.05f, 0.0004f}, 120), 10},
      {"waves", Wave(5.2f, 0.2f, 3, 600), 300},
      {"steep waves, sharp crests", Wave(2.6f, 1.6f, 12, 1500), 500},
      {"spiral", Spiral(0.15f, 1.9f, 4.5f, 1000), 1000},
      {"straight with float noise", Jittered(Line({-1, 0.5f}, {1, 0.5f}, 300), 2e-6f), 30},
      {"straight with a pixel of wobble", Jittered(Line({-1, 0.5f}, {1, 0.5f}, 300), 0.005f), 299},
      {"a right angle", Join(Line({0, 0}, {1, 0}, 30), Line({1, 0}, {1, 1}, 30)), 2},
      {"back and forth", Join(Join(Line({0, 0}, {1, 0}, 20), Line({1, 0}, {0.2f, 0}, 20)), Line({0.2f, 0}, {0.9f, 0}, 20)),
       3},
  };
  for (const Case& c : cases) {
    const std::vector<ChainBox> boxes = BoxesAlong(c.points);
    const std::vector<ChainPiece> pieces = MergeBoxChain(boxes, kTolerance);
    // The box at which the next piece must start. Pieces have to follow one another without gaps
    // or overlaps, and their counts must add up to all boxes.
    int next = 0;
    for (const ChainPiece& p : pieces) {
      ASSERT_EQ(p.first, next) << c.name;
      ASSERT_GE(p.count, 1) << c.name;
      next += p.count;
      // No vertices means a single box left as it is, so there is no polygon to measure.
      if (p.vertexCount == 0) {
        EXPECT_EQ(p.count, 1) << c.name;
        continue;
      }
      EXPECT_LE(p.vertexCount, b2_maxPolygonVertices) << c.name;
      EXPECT_LE(p.deviation, kTolerance) << c.name;
      // Samples are real points: their distance never exceeds the true one, which the
      // piece's bound must not undercut.
      EXPECT_LE(SampledDeviation(boxes, p), p.deviation + 1e-6f) << c.name << ", piece at box " << p.first;
      // Box2D must be able to take the polygon as it is.
      b2PolygonShape shape;
      shape.Set(p.vertices, p.vertexCount);
      // Set builds a convex hull and welds vertices that lie too close, so an equal count shows
      // that none was lost.
      EXPECT_EQ(shape.m_count, p.vertexCount) << c.name;
    }
    EXPECT_EQ(next, static_cast<int>(boxes.size())) << c.name;
    EXPECT_LE(static_cast<int>(pieces.size()), c.mostPieces) << c.name;
  }
}

TEST(BoxChain, BendsAndBreaksAreNotMergedAcross) {
  struct Case {
    const char* name;
    std::vector<b2Vec2> points;
    // 30 points make boxes 0 to 28, so the first box after the corner is 29.
    int boundary;  // the first box after the bend: a piece must start here
  };
  const Case cases[] = {
      {"right angle", Join(Line({0, 0}, {1, 0}, 30), Line({1, 0}, {1, 1}, 30)), 29},
      {"ten degrees", Join(Line({0, 0}, {1, 0}, 30), Line({1, 0}, {1 + std::cos(0.17f), std::sin(0.17f)}, 30)), 29},
      {"reversal", Join(Line({0, 0}, {1, 0}, 30), Line({1, 0}, {0, 0.001f}, 30)), 29},
  };
  for (const Case& c : cases) {
    const std::vector<ChainBox> boxes = BoxesAlong(c.points);
    bool starts = false;
    for (const ChainPiece& p : MergeBoxChain(boxes, kTolerance)) {
      starts |= p.first == c.boundary;
      // Fails for a piece that begins before the bend and reaches past it.
      EXPECT_FALSE(p.first < c.boundary && p.first + p.count > c.boundary) << c.name;
    }
    EXPECT_TRUE(starts) << c.name;
  }
  // Boxes that do not meet end to end, or differ in width, stay apart.
  std::vector<ChainBox> apart = BoxesAlong(Line({0, 0}, {1, 0}, 11));
  // 11 points make 10 boxes. Raising boxes 5 to 9 leaves their own joints intact and breaks only
  // the one between 4 and 5.
  for (int k = 5; k < 10; ++k) apart[k].centre.y += 0.001f;
  apart[2].halfWidth = 0.04f;
  for (const ChainPiece& p : MergeBoxChain(apart, kTolerance)) {
    EXPECT_FALSE(p.first < 5 && p.first + p.count > 5);
    // Box 2 is narrower than both its neighbours, so a piece that holds it may hold nothing else.
    EXPECT_FALSE(p.first <= 2 && p.first + p.count > 2 && p.count > 1);
  }
}

}  // namespace
