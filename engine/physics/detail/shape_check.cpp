/*
 * Judges a shape before it becomes a fixture and returns the reason for refusing it, or an empty
 * string. ShapeProblem tests the body's position first and then goes by shape type; circles and
 * polygons each have a check of their own.
 */
#include "engine/physics/detail/shape_check.h"

#include <cmath>

#include <fmt/format.h>

namespace engine {

namespace {

bool Within(b2Vec2 v, float limit) { return std::fabs(v.x) <= limit && std::fabs(v.y) <= limit; }  // false for NaN

std::string CircleProblem(const b2CircleShape& c) {
  if (!Within(c.m_p, kMaxShapeExtent)) return "its centre is not finite or too far from its body";
  // Written as a negated range so that NaN, for which both comparisons are false, is refused too.
  if (!(c.m_radius > 0 && c.m_radius <= kMaxShapeExtent))
    return fmt::format("its radius {} is not between 0 and {}", c.m_radius, kMaxShapeExtent);
  return {};
}

std::string PolygonProblem(const b2PolygonShape& p) {
  const int n = p.m_count;
  if (n < 3 || n > b2_maxPolygonVertices) return fmt::format("it has {} points, not 3 to {}", n, b2_maxPolygonVertices);
  // Box2D keeps the points anticlockwise and convex: every turn is to the left.
  double area = 0;
  for (int i = 0; i < n; ++i) {
    const b2Vec2 a = p.m_vertices[i], b = p.m_vertices[(i + 1) % n], c = p.m_vertices[(i + 2) % n];
    if (!Within(a, kMaxShapeExtent)) return "a point is not finite or too far from its body";
    if (!(b2Cross(b - a, c - b) > 0)) return "its points are not a convex anticlockwise outline";
    // Shoelace sum in double: 10000 units from the origin the products reach 1e8, where floats are
    // 8 apart and would swallow a small area.
    area += 0.5 * (static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y);
  }
  if (!(area >= kMinShapeArea)) return fmt::format("its area {:.3g} is too small", area);
  return {};
}

}  // namespace

std::string ShapeProblem(const b2Body& body, const b2Shape& shape) {
  if (!Within(body.GetPosition(), kMaxBodyCoordinate)) return "its body is not finite or too far out";
  switch (shape.GetType()) {
    case b2Shape::e_circle:
      return CircleProblem(static_cast<const b2CircleShape&>(shape));
    case b2Shape::e_polygon:
      return PolygonProblem(static_cast<const b2PolygonShape&>(shape));
    default:
      return {};
  }
}

}  // namespace engine
