/*
 * Turns collider settings and an object's placement into Box2D fixtures. Setters store a value and
 * call ShapeChanged, which hands the collider to its world's queue instead of touching Box2D.
 * Build maps the shape into the body's frame, raises tiny extents to a minimum and goes through
 * AddFixture, where ShapeProblem can still refuse it. A nullptr from Build means that the reason
 * has been logged and the body has no new fixture.
 */
#include "engine/physics/collider_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/detail/box_chain.h"
#include "engine/physics/detail/physics_backend.h"
#include "engine/physics/detail/shape_check.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

// Box2D aborts on a polygon without area; a box is never thinner than this.
constexpr float kMinHalfExtent = 0.0005f;
// Points closer than this are one point to Box2D (half its linear slop), with a margin.
constexpr float kWeldDistance = 0.5f * b2_linearSlop * 1.1f;
constexpr float kMinPolygonArea = 1e-5f;

// Scale applies first, along the object's own axes; rotation and shift into the body's frame
// follow.
b2Vec2 Map(const b2Transform& toBody, Vector2 local, Vector2 scale) {
  return b2Mul(toBody, b2Vec2(local.x * scale.x, local.y * scale.y));
}

bool Finite(b2Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Twice the signed area of triangle o, a, b: positive when b lies left of the line from o to a,
// zero when the three are collinear.
float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return b2Cross(a - o, b - o); }

// Convex hull (anticlockwise, no collinear points) of at most eight points.
int ConvexHull(b2Vec2* pts, int n, b2Vec2* hull) {
  auto less = [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
  // Sorts the caller's array in place, by x and then y; both scans below need that order.
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && less(pts[j], pts[j - 1]); --j) std::swap(pts[j], pts[j - 1]);
  int k = 0;
  for (int i = 0; i < n; ++i) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // The upper chain runs back from right to left. With lower at k + 1 it cannot pop the rightmost
  // point, which ends the lower chain.
  for (int i = n - 2, lower = k + 1; i >= 0; --i) {
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // The walk ends on the point it began with, so the last entry repeats the first and is left out;
  // this is why hull needs room for n + 1 points.
  return std::max(k - 1, 0);
}

PhysicsFixture* AddFixture(Collider2D& c, b2Body& body, const b2Shape& shape, const char* kind) {
  if (std::string problem = ShapeProblem(body, shape); !problem.empty()) {
    Debug::LogError("{} on '{}': refused, {}", kind, c.name(), problem);
    return nullptr;
  }
  b2FixtureDef def;
  def.shape = &shape;
  // Made without density so that Box2D does not recompute the body's mass per fixture;
  // the world does it once after adding a batch.
  def.density = 0;
  def.friction = c.friction();
  def.restitution = c.bounciness();
  def.isSensor = c.isTrigger();
  // The plain address has its lowest bit clear, which is how ColliderOf tells a collider from a
  // group.
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  b2Fixture* f = body.CreateFixture(&def);
  f->SetDensity(1.0f);
  return ToHandle(f);
}

}  // namespace

Collider2D::~Collider2D() {
  if (world_ && fixture_) world_->Detach(*this);
}

void Collider2D::OnEnable() { PhysicsWorld::GetOrAdd().QueueCollider(*this); }

void Collider2D::OnDisable() {
  if (world_) world_->Detach(*this);
}

void Collider2D::OnDestroy() {
  if (world_) world_->Detach(*this);
}

void Collider2D::ShapeChanged() {
  // A change may cure a shape that failed to build, so the failure mark goes even when the
  // collider is off.
  invalid_ = false;
  // A collider that is off has nothing to rebuild; it is built when switched on.
  if (!world_ || !isActiveAndEnabled()) return;
  rebuild_ = true;
  world_->QueueCollider(*this);
}

void Collider2D::SetTrigger(bool value) {
  if (isTrigger_ == value) return;
  isTrigger_ = value;
  ShapeChanged();
}

void Collider2D::SetOffset(Vector2 value) {
  if (!std::isfinite(value.x) || !std::isfinite(value.y)) {
    Debug::LogError("{} on '{}': offset must be finite", "Collider2D", name());
    return;
  }
  offset_ = value;
  ShapeChanged();
}

void Collider2D::SetFriction(float value) {
  // NaN or infinity keeps the old friction, and a negative value becomes 0. The fixture took its
  // friction when it was made, so a new value needs a rebuild.
  friction_ = std::isfinite(value) ? std::max(value, 0.0f) : friction_;
  ShapeChanged();
}

void Collider2D::SetBounciness(float value) {
  bounciness_ = std::isfinite(value) ? Mathf::Clamp01(value) : bounciness_;
  ShapeChanged();
}

Transform* Collision2D::transform() const { return gameObject ? &gameObject->transform : nullptr; }

void BoxCollider2D::SetSize(Vector2 value) {
  if (!std::isfinite(value.x) || !std::isfinite(value.y)) {
    Debug::LogError("BoxCollider2D on '{}': size must be finite", name());
    return;
  }
  size_ = {std::abs(value.x), std::abs(value.y)};
  ShapeChanged();
}

bool BoxCollider2D::Describe(const Placement& at, ChainBox& out) const {
  const b2Vec2 center = Map(at.toBody, offset(), at.scale);
  // Size 2 at scale -3 gives a half extent of 3; size 0 gives the minimum. NaN survives this max
  // because it is the first argument, so the check below still sees it.
  const float hx = std::max(std::abs(size_.x * at.scale.x) * 0.5f, kMinHalfExtent);
  const float hy = std::max(std::abs(size_.y * at.scale.y) * 0.5f, kMinHalfExtent);
  if (!Finite(center) || !std::isfinite(hx) || !std::isfinite(hy)) {
    Debug::LogError("BoxCollider2D on '{}': placement is not finite", name());
    return false;
  }
  out = {center, at.toBody.q.GetXAxis(), hx, hy};
  return true;
}

PhysicsFixture* BoxCollider2D::Build(const Placement& at) {
  ChainBox box;
  if (!Describe(at, box)) return nullptr;
  b2PolygonShape shape;
  shape.SetAsBox(box.halfLength, box.halfWidth, box.centre, at.toBody.q.GetAngle());
  return AddFixture(*this, at.body, shape, "BoxCollider2D");
}

void CircleCollider2D::SetRadius(float value) {
  if (!std::isfinite(value) || value < 0) {
    Debug::LogError("CircleCollider2D on '{}': radius must be zero or more, got {}", name(), value);
    return;
  }
  radius_ = value;
  ShapeChanged();
}

PhysicsFixture* CircleCollider2D::Build(const Placement& at) {
  const b2Vec2 center = Map(at.toBody, offset(), at.scale);
  // A circle stays a circle under uneven scale by taking the larger factor: radius 0.5 at scale
  // (2, -3) becomes 1.5.
  const float r = std::max(radius_ * std::max(std::abs(at.scale.x), std::abs(at.scale.y)), kMinHalfExtent);
  if (!Finite(center) || !std::isfinite(r)) {
    Debug::LogError("CircleCollider2D on '{}': placement is not finite", name());
    return nullptr;
  }
  b2CircleShape shape;
  shape.m_p = center;
  shape.m_radius = r;
  return AddFixture(*this, at.body, shape, "CircleCollider2D");
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> value) {
  points_ = std::move(value);
  ShapeChanged();
}

PhysicsFixture* PolygonCollider2D::Build(const Placement& at) {
  const int n = static_cast<int>(points_.size());
  if (n < 3 || n > b2_maxPolygonVertices) {
    Debug::LogError("PolygonCollider2D on '{}': needs 3 to {} points, has {}", name(),
                    b2_maxPolygonVertices, n);
    return nullptr;
  }
  b2Vec2 welded[b2_maxPolygonVertices];
  int count = 0;
  for (Vector2 p : points_) {
    const b2Vec2 v = Map(at.toBody, p + offset(), at.scale);
    if (!Finite(v)) {
      Debug::LogError("PolygonCollider2D on '{}': points must be finite", name());
      return nullptr;
    }
    bool unique = true;
    for (int j = 0; j < count && unique; ++j)
      unique = b2DistanceSquared(v, welded[j]) >= kWeldDistance * kWeldDistance;
    if (unique) welded[count++] = v;
  }
  b2Vec2 hull[b2_maxPolygonVertices + 1];
  // The hull also restores the anticlockwise order when a negative scale mirrors the points.
  const int m = count >= 3 ? ConvexHull(welded, count, hull) : 0;
  float area = 0;
  // Sums a fan of triangles from hull[0]; the default unit square gives 0.5 + 0.5 = 1.
  for (int i = 1; i + 1 < m; ++i) area += 0.5f * Cross(hull[0], hull[i], hull[i + 1]);
  if (m < 3 || !(area > kMinPolygonArea)) {
    Debug::LogError("PolygonCollider2D on '{}': points enclose no area (after scaling)", name());
    return nullptr;
  }
  b2PolygonShape shape;
  shape.Set(hull, m);
  return AddFixture(*this, at.body, shape, "PolygonCollider2D");
}

}  // namespace engine
