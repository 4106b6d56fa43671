/*
 * Maps between one merged fixture and the boxes it stands for. Describe must run first, with at
 * least one box: it copies the boxes and works out the run's axis, each box's stretch along it and
 * the mass sums. Near uses those stretches to narrow a region to a few members, and MemberAt
 * measures the distance to each of them to pick one.
 */
#include "engine/physics/detail/fixture_group.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Zero inside the box; outside, the distance to its nearest side or corner.
float BoxDistance(b2Vec2 p, const ChainBox& b) {
  const b2Vec2 r = p - b.centre;
  const float along = std::max(std::abs(b2Dot(r, b.axis)) - b.halfLength, 0.0f);
  const float across = std::max(std::abs(b2Cross(b.axis, r)) - b.halfWidth, 0.0f);
  return std::sqrt(along * along + across * across);
}

}  // namespace

void FixtureGroup::Describe(const std::vector<ChainBox>& pieceBoxes) {
  boxes = pieceBoxes;
  const ChainBox& head = boxes.front();
  const ChainBox& tail = boxes.back();
  origin = head.centre - head.halfLength * head.axis;
  const b2Vec2 chord = tail.centre + tail.halfLength * tail.axis - origin;
  // A run that ends where it starts has no chord to normalise, so the first box's direction is
  // used.
  axis = chord.Length() > 0 ? (1.0f / chord.Length()) * chord : head.axis;
  starts.clear();
  reach = 0;
  mass = inertia = 0;
  moment.SetZero();
  for (const ChainBox& b : boxes) starts.push_back(b2Dot(b.centre - b.halfLength * b.axis - origin, axis));
  starts.push_back(b2Dot(tail.centre + tail.halfLength * tail.axis - origin, axis));
  for (size_t k = 0; k < boxes.size(); ++k) {
    const ChainBox& b = boxes[k];
    // The box's extent along the run's direction, against its own stretch of it.
    const float c = b2Dot(b.centre - origin, axis);
    const float half = b.halfLength * std::abs(b2Dot(b.axis, axis)) + b.halfWidth * std::abs(b2Cross(b.axis, axis));
    // One reach serves all members, so a single wide or tilted box widens the search for every
    // one.
    reach = std::max({reach, starts[k] - (c - half), (c + half) - starts[k + 1]});
    // A box's mass data as Box2D gives it at density 1.
    const float m = 4 * b.halfLength * b.halfWidth;
    mass += m;
    moment += m * b.centre;
    // Each box's inertia about its own centre, plus mass times squared distance to move it to the
    // body's origin.
    inertia += m * ((b.halfLength * b.halfLength + b.halfWidth * b.halfWidth) / 3 + b2Dot(b.centre, b.centre));
  }
  reach += 1e-4f;
}

std::pair<int, int> FixtureGroup::Near(b2Vec2 lo, b2Vec2 hi) const {
  float t0 = std::numeric_limits<float>::infinity(), t1 = -t0;
  for (b2Vec2 c : {lo, hi, b2Vec2(lo.x, hi.y), b2Vec2(hi.x, lo.y)}) {
    const float t = b2Dot(c - origin, axis);
    t0 = std::min(t0, t);
    t1 = std::max(t1, t);
  }
  // Member k covers [starts[k] - reach, starts[k + 1] + reach] along the axis.
  const int n = static_cast<int>(boxes.size());
  // Both searches need starts in ascending order. With starts 0, 2, 4 and a reach near 0, a region
  // from 2.5 to 3 gives first 1 and last 2, the second box alone.
  const int first = std::max(0, static_cast<int>(std::lower_bound(starts.begin(), starts.end(), t0 - reach) - starts.begin()) - 1);
  const int last = std::min(n, static_cast<int>(std::upper_bound(starts.begin(), starts.end(), t1 + reach) - starts.begin()));
  return {first, std::max(first, last)};
}

int FixtureGroup::MemberAt(b2Vec2 p) const {
  const float slack = boxes.front().halfWidth;
  auto [first, last] = Near(p - b2Vec2(slack, slack), p + b2Vec2(slack, slack));
  if (first >= last) {
    // Outside every box's stretch (a point on the polygon's rim past a cap): the nearer end.
    first = b2Dot(p - origin, axis) < 0 ? 0 : static_cast<int>(boxes.size()) - 1;
    last = first + 1;
  }
  int best = first;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (int k = first; k < last; ++k) {
    const float d = BoxDistance(p, boxes[k]);
    // On a tie the earlier member in the chain wins.
    if (d < bestDistance) {
      bestDistance = d;
      best = k;
    }
  }
  return best;
}

b2PolygonShape FixtureGroup::Shape(int member) const {
  const ChainBox& b = boxes[member];
  b2PolygonShape shape;
  shape.SetAsBox(b.halfLength, b.halfWidth, b.centre, std::atan2(b.axis.y, b.axis.x));
  return shape;
}

}  // namespace engine
