#include "engine/physics/detail/box_chain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Ends closer than this count as one point; the gap is added to the piece's deviation.
constexpr float kJoinGap = 1e-5f;
// A piece turns through at most this much in all (radians), so that its centre line runs
// forward along each long side of its polygon.
constexpr float kMaxTurn = 0.5f;
// The first guess ends a piece where it has turned back by more than this (radians) from
// the furthest it turned either way, as at the middle of an S.
constexpr float kTurnBack = 0.01f;
// Box2D welds polygon vertices closer than half its linear slop.
constexpr float kMinEdge = 0.6f * b2_linearSlop;
// Float noise: a point this close outside a side counts as on it.
constexpr float kHair = 1e-6f;
// A polygon vertex this close to the line through its neighbours is not kept.
constexpr float kFlat = 1e-5f;
// The first guess at a piece's length keeps the centre line this close to its chord, in
// parts of the tolerance; the exact test decides.
constexpr float kGuessSagitta = 0.7f;
// Vertices on the outer side of a piece between its two end corners.
constexpr int kOuterVertices = b2_maxPolygonVertices - 4;

b2Vec2 StartOf(const ChainBox& b) { return b.centre - b.halfLength * b.axis; }
b2Vec2 EndOf(const ChainBox& b) { return b.centre + b.halfLength * b.axis; }
b2Vec2 LeftOf(b2Vec2 v) { return {-v.y, v.x}; }
// At least the size of the angle between two unit vectors less than a right angle apart
// (tan θ ≥ θ).
float TurnSize(b2Vec2 from, b2Vec2 to) { return std::abs(b2Cross(from, to)) / b2Dot(from, to); }

bool Joins(const ChainBox& a, const ChainBox& b) {
  return b2DistanceSquared(EndOf(a), StartOf(b)) <= kJoinGap * kJoinGap &&
         std::abs(a.halfWidth - b.halfWidth) <= 1e-6f && b2Dot(a.axis, b.axis) > 0;
}

float SegmentDistance(b2Vec2 p, b2Vec2 a, b2Vec2 b) {
  const b2Vec2 ab = b - a;
  const float len2 = b2Dot(ab, ab);
  const float t = len2 > 0 ? std::clamp(b2Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return b2Distance(p, a + t * ab);
}

// How far `p` lies outside the anticlockwise convex polygon `v`; 0 inside.
float Outside(b2Vec2 p, const b2Vec2* v, int n) {
  float d = std::numeric_limits<float>::infinity();
  bool outside = false;
  for (int i = 0; i < n; ++i) {
    const b2Vec2 e = v[(i + 1) % n] - v[i];
    if (b2Cross(e, p - v[i]) >= 0) continue;
    outside = true;
    d = std::min(d, SegmentDistance(p, v[i], v[(i + 1) % n]));
  }
  return outside ? d : 0;
}

bool Within(b2Vec2 p, const ChainBox& b, float slack) {
  const b2Vec2 r = p - b.centre;
  return std::abs(b2Dot(r, b.axis)) <= b.halfLength + slack && std::abs(b2Cross(b.axis, r)) <= b.halfWidth + slack;
}

// A straight line with a unit normal, for signed distances.
struct Line {
  b2Vec2 at, normal;
  float Of(b2Vec2 p) const { return b2Dot(p - at, normal); }
};

}  // namespace

// A piece turns little in all, so its union is a bent band: on the whole one side, the
// inner, is concave and the other, the outer, convex, with a small wedge-shaped notch on the
// outside of each joint. The polygon keeps the two end caps as they are, spans the inner side
// with one straight side (a chord) and follows the outer side through up to four of its
// corners. Its distance to the boxes' union is bounded both ways:
//  - boxes outside the polygon: a box lies within d of a convex polygon when its corners do,
//    and a corner inside the next box when that box's corners do; the rest are measured;
//  - polygon outside the boxes: a point within the half width w of the centre line lies in a
//    box, except in the notch of a joint turning by θ, whose points lie within
//    (w + d)·θ/2 of a box. The centre line runs forward along each long side of the polygon,
//    so along an outer side the distance to it is at most its largest value at the points
//    of the centre line over that side and at the side's ends; the inner chord lies within
//    the inner outline's largest distance from it; the caps are the boxes' own. A convex
//    polygon whose outline lies within d of a union without holes lies within d of it.
// The turn of each joint and the way the piece bends only choose the polygon; the measures
// above hold for any.
bool MergeBoxRun(const std::vector<ChainBox>& boxes, int first, int count, float tolerance, ChainPiece& out) {
  out = ChainPiece{};
  out.first = first;
  out.count = count;
  if (count <= 1) return count == 1;
  const int last = first + count - 1;
  const float w = boxes[first].halfWidth;

  // The way the piece turns on the whole (+1 left, -1 right), which makes one side the
  // inner; the sharpest joint, and the total turn.
  float bend = 0, turn = 0, sharpest = 0, gap = 0;
  for (int k = first; k < last; ++k) {
    const ChainBox &a = boxes[k], &b = boxes[k + 1];
    if (!Joins(a, b)) return false;
    const float t = TurnSize(a.axis, b.axis);
    turn += t;
    sharpest = std::max(sharpest, t);
    gap = std::max(gap, b2Distance(EndOf(a), StartOf(b)));
    bend += b2Cross(a.axis, b.axis) > 0 ? t : -t;
  }
  const float way = bend < 0 ? -1.0f : 1.0f;
  if (turn > kMaxTurn) return false;
  const float wedge = (w + tolerance) * sharpest * 0.5f + gap;
  if (wedge > tolerance) return false;

  // Corners: inner and outer, at each box's start and end.
  auto innerAt = [&](int k, bool atEnd) {
    const ChainBox& b = boxes[k];
    return (atEnd ? EndOf(b) : StartOf(b)) + (way * w) * LeftOf(b.axis);
  };
  auto outerAt = [&](int k, bool atEnd) {
    const ChainBox& b = boxes[k];
    return (atEnd ? EndOf(b) : StartOf(b)) - (way * w) * LeftOf(b.axis);
  };

  // The outer side through the end corners of evenly spaced boxes (-1: the first box's
  // start corner), none closer to the next than Box2D keeps apart.
  int outerBox[kOuterVertices + 2];
  int outerCount = 0;
  outerBox[outerCount++] = -1;
  auto outerVertex = [&](int i) { return outerBox[i] < 0 ? outerAt(first, false) : outerAt(outerBox[i], true); };
  for (int j = 1; j <= kOuterVertices; ++j) {
    const int k = first + (count * j) / (kOuterVertices + 1) - 1;
    if (k < first || k >= last || k <= outerBox[outerCount - 1]) continue;
    if (b2Distance(outerAt(k, true), outerVertex(outerCount - 1)) < kMinEdge) continue;
    if (b2Distance(outerAt(k, true), outerAt(last, true)) < kMinEdge) continue;
    outerBox[outerCount++] = k;
  }
  outerBox[outerCount++] = last;
  if (b2Distance(outerVertex(0), outerVertex(outerCount - 1)) < kMinEdge) return false;

  // The polygon, going forward along the outer side and back along the inner; each vertex
  // keeps which outer vertex it is (-1: an inner one).
  b2Vec2 v[b2_maxPolygonVertices];
  int tag[b2_maxPolygonVertices];
  int m = 0;
  for (int i = 0; i < outerCount; ++i) {
    tag[m] = i;
    v[m++] = outerVertex(i);
  }
  tag[m] = -1;
  v[m++] = innerAt(last, true);
  tag[m] = -1;
  v[m++] = innerAt(first, false);
  if (b2Distance(v[m - 1], v[m - 2]) < kMinEdge) return false;
  // Anticlockwise for Box2D: a left-turning piece runs its outer (right) side forward.
  if (way < 0) {
    std::reverse(v, v + m);
    std::reverse(tag, tag + m);
  }
  // Vertices on, a hair off, or inside the line through their neighbours go (a straight
  // piece's, or where it bends the other way): Box2D would drop them itself.
  for (int i = 0; i < m && m > 4;) {
    const b2Vec2 a = v[(i + m - 1) % m], b = v[(i + 1) % m];
    if (b2Cross(v[i] - a, b - a) / b2Distance(a, b) < kFlat) {
      std::copy(v + i + 1, v + m, v + i);
      std::copy(tag + i + 1, tag + m, tag + i);
      --m;
      i = 0;
    } else {
      ++i;
    }
  }
  // The outer vertices left, in order along the piece.
  int outerLeft[kOuterVertices + 2];
  int outerLeftCount = 0;
  for (int i = 0; i < m; ++i)
    if (tag[i] >= 0) outerLeft[outerLeftCount++] = tag[i];
  for (int i = 1; i < outerLeftCount; ++i)
    for (int j = i; j > 0 && outerLeft[j] < outerLeft[j - 1]; --j) std::swap(outerLeft[j], outerLeft[j - 1]);

  const b2Vec2 innerFrom = innerAt(first, false), innerTo = innerAt(last, true);
  const b2Vec2 chordDir = (1.0f / b2Distance(innerFrom, innerTo)) * (innerTo - innerFrom);
  // Its normal points out of the polygon, away from the centre line.
  const Line chord{innerFrom, way * LeftOf(chordDir)};

  // Boxes outside the polygon: every corner against every side, exactly where it is out.
  b2Vec2 outward[b2_maxPolygonVertices];
  for (int i = 0; i < m; ++i) {
    const b2Vec2 e = v[(i + 1) % m] - v[i];
    outward[i] = (1.0f / e.Length()) * b2Vec2(e.y, -e.x);
  }
  float deviation = 0;
  float offset[b2_maxPolygonVertices];
  for (int i = 0; i < m; ++i) offset[i] = b2Dot(outward[i], v[i]);
  auto check = [&](b2Vec2 p) {
    float most = -1;
    for (int i = 0; i < m; ++i) most = std::max(most, outward[i].x * p.x + outward[i].y * p.y - offset[i]);
    if (most <= 0) return;
    int out = 0, outs = 0;
    for (int i = 0; i < m; ++i) {
      const float d = outward[i].x * p.x + outward[i].y * p.y - offset[i];
      outs += d > 0;
      if (d == most) out = i;
    }
    // A hair out (a corner on a side, in float noise): no corner of the polygon is sharper
    // than a right angle, so twice that bounds the distance.
    if (most <= kHair) {
      deviation = std::max(deviation, 2 * kHair);
      return;
    }
    // Out past one side only, and over it: that side is the nearest.
    const b2Vec2 e = v[(out + 1) % m] - v[out];
    const float along = b2Dot(p - v[out], e);
    if (outs == 1 && along >= 0 && along <= b2Dot(e, e)) deviation = std::max(deviation, most);
    else deviation = std::max(deviation, Outside(p, v, m));
  };

  // The centre line: each box's start, then the last box's end.
  auto lineAt = [&](int i) { return i < count ? StartOf(boxes[first + i]) : EndOf(boxes[last]); };
  float beyond = 0;  // how far the outer sides stray from the centre line past the half width
  for (int i = 0; i + 1 < outerLeftCount; ++i) {
    const b2Vec2 from = outerVertex(outerLeft[i]), to = outerVertex(outerLeft[i + 1]);
    const float len = b2Distance(from, to);
    const b2Vec2 dir = (1.0f / len) * (to - from);
    const Line side{from, -way * LeftOf(dir)};
    // The boxes whose outer corners lie from one vertex to the next.
    const int k0 = outerBox[outerLeft[i]] < 0 ? first : outerBox[outerLeft[i]] + 1, k1 = outerBox[outerLeft[i + 1]];
    for (int k = k0; k <= k1; ++k)
      for (bool atEnd : {false, true}) {
        const b2Vec2 p = outerAt(k, atEnd);
        // An end corner inside the next box is bounded by that box's corners.
        if (atEnd && k < last && Within(p, boxes[k + 1], kHair)) continue;
        check(p);
      }
    // The centre line runs forward along the side: its points over the side, and from each
    // end of the side the piece of it that reaches towards the nearest of them.
    const int lo = std::max(k0 - first - 2, 0), hi = std::min(k1 - first + 3, count);
    int over = -1, past = -1;
    for (int j = lo; j <= hi; ++j) {
      const b2Vec2 q = lineAt(j);
      const float t = b2Dot(q - from, dir);
      if (t <= 0) continue;
      if (t >= len) {
        past = j;
        break;
      }
      if (over < 0) over = j;
      beyond = std::max(beyond, -side.Of(q) - w);
    }
    // With no point over the side, one piece spans all of it.
    const int afterLast = past >= 0 ? past : std::min(hi + 1, count);
    const int firstOver = over >= 0 ? over : afterLast;
    const b2Vec2 a0 = lineAt(std::max(firstOver - 1, 0)), a1 = lineAt(firstOver);
    const b2Vec2 b0 = over >= 0 ? lineAt(afterLast - 1) : a0, b1 = over >= 0 ? lineAt(afterLast) : a1;
    beyond = std::max(beyond, std::max(SegmentDistance(from, a0, a1), SegmentDistance(to, b0, b1)) - w);
    if (deviation > tolerance) return false;
  }

  // Inner corners against the chord, and the inner outline's distance from it: where two
  // boxes overlap on the inside of a turn the outline runs through the point where their
  // inner sides cross, elsewhere through their corners.
  float inward = 0;
  for (int k = first; k <= last; ++k) {
    for (bool atEnd : {false, true}) {
      const b2Vec2 p = innerAt(k, atEnd);
      if (atEnd && k < last && Within(p, boxes[k + 1], kHair)) continue;
      check(p);
    }
    if (k == first) continue;
    const ChainBox &a = boxes[k - 1], &b = boxes[k];
    const b2Vec2 joint = StartOf(b);
    const float c = b2Dot(a.axis, b.axis);
    if (way * b2Cross(a.axis, b.axis) > 0) {
      const b2Vec2 cross = joint + ((way * w) / (1 + c)) * (LeftOf(a.axis) + LeftOf(b.axis));
      // Tiny boxes in a sharp turn: their sides cross outside them.
      if (!Within(cross, a, 1e-5f) || !Within(cross, b, 1e-5f)) return false;
      inward = std::max(inward, -chord.Of(cross));
    } else {
      inward = std::max({inward, -chord.Of(innerAt(k - 1, true)), -chord.Of(innerAt(k, false))});
    }
  }
  if (deviation > tolerance) return false;
  deviation = std::max(deviation, std::max({inward, beyond, 0.0f}) + wedge);
  if (deviation > tolerance) return false;

  out.vertexCount = m;
  std::copy(v, v + m, out.vertices);
  out.deviation = deviation;
  return true;
}

std::vector<ChainPiece> MergeBoxChain(const std::vector<ChainBox>& boxes, float tolerance) {
  std::vector<ChainPiece> pieces;
  const int n = static_cast<int>(boxes.size());
  const float sagitta = kGuessSagitta * tolerance;
  for (int i = 0; i < n;) {
    // A first guess from cheap running bounds: the turn so far, the sharpest joint, a turn
    // back (as at the middle of an S), and the sagitta of a circular arc as long as the run
    // that bends as far as it has (length × bend / 8).
    const ChainBox& head = boxes[i];
    float length = 2 * head.halfLength, turn = 0, bend = 0, most = 0, least = 0;
    int guess = 1;
    while (i + guess < n && guess < kMaxBoxesPerPiece && Joins(boxes[i + guess - 1], boxes[i + guess])) {
      const b2Vec2 from = boxes[i + guess - 1].axis, to = boxes[i + guess].axis;
      const float t = TurnSize(from, to);
      if (turn + t > kMaxTurn || (head.halfWidth + tolerance) * t * 0.5f > tolerance) break;
      const float now = bend + (b2Cross(from, to) > 0 ? t : -t);
      if ((most > kTurnBack && now < most - kTurnBack) || (least < -kTurnBack && now > least + kTurnBack)) break;
      const float longer = length + 2 * boxes[i + guess].halfLength;
      if (longer * std::max(std::abs(now), std::max(most, -least)) * 0.125f > sagitta) break;
      length = longer;
      bend = now;
      most = std::max(most, bend);
      least = std::min(least, bend);
      turn += t;
      ++guess;
    }
    ChainPiece piece;
    if (!MergeBoxRun(boxes, i, guess, tolerance, piece)) {
      // The guess was too long: the longest run that passes, found by halving.
      int good = 1, bad = guess;
      MergeBoxRun(boxes, i, 1, tolerance, piece);
      while (bad - good > 1) {
        const int mid = (good + bad) / 2;
        ChainPiece trial;
        if (MergeBoxRun(boxes, i, mid, tolerance, trial)) {
          good = mid;
          piece = trial;
        } else {
          bad = mid;
        }
      }
    }
    pieces.push_back(piece);
    i += piece.count;
  }
  return pieces;
}

}  // namespace engine
