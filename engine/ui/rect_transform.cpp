/*
 * Keeps a UI rectangle's anchors, pivot and size in step with its Transform. anchoredPosition_ is
 * a cached offset from the anchor reference, and syncedVersion_ records the Transform version it
 * belongs to. Reads and partial changes call Sync first to take in outside moves, and position
 * writes go through SetAnchoredPosition or ApplyLayout, which record the new version. Changes of
 * size alone leave the Transform untouched.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

RectTransform& RectTransform::Of(GameObject& obj) {
  if (auto* rt = obj.GetComponent<RectTransform>()) return *rt;
  return *obj.AddComponent<RectTransform>();
}

RectTransform* RectTransform::ParentRect() const {
  GameObject* parent = gameObject()->parent();
  // The cached parent counts only while its object is still the current parent, so reparenting is
  // noticed here without any notification.
  RectTransform* prt = parentRect_.Get();
  if (prt && prt->gameObject() == parent) return prt;
  prt = parent ? parent->GetComponent<RectTransform>() : nullptr;
  parentRect_ = prt;
  return prt;
}

Vector2 RectTransform::ParentSize() const {
  RectTransform* prt = ParentRect();
  if (!prt) return {};
  Rect r = prt->rect();
  return {r.width, r.height};
}

// The point between the anchors at the pivot's fraction. Anchors 0.25 and 0.75 with pivot 0 give
// 0.25; in a parent 200 wide whose x starts at -100 that is -50. Without a parent rectangle it is
// zero, so anchoredPosition equals the local position.
Vector2 RectTransform::AnchorReference() const {
  RectTransform* prt = ParentRect();
  if (!prt) return {};
  Rect pr = prt->rect();
  float ax = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
  float ay = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
  return {pr.x + pr.width * ax, pr.y + pr.height * ay};
}

// Resizing the parent does not change this Transform's version, so the stored offset survives
// until ApplyLayout uses it to move the pivot.
void RectTransform::Sync() const {
  const Transform& t = gameObject()->transform;
  if (t.version() == syncedVersion_) return;
  Vector3 lp = t.localPosition();
  anchoredPosition_ = Vector2{lp.x, lp.y} - AnchorReference();
  syncedVersion_ = t.version();
}

Vector2 RectTransform::anchoredPosition() const {
  Sync();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
  anchoredPosition_ = p;
  Transform& t = gameObject()->transform;
  Vector2 at = AnchorReference() + p;
  t.SetLocalPosition({at.x, at.y, t.localPosition().z});
  // Read after the write, so that Sync does not take this object's own move for an outside one.
  syncedVersion_ = t.version();
}

void RectTransform::ApplyLayout() {
  Sync();
  Transform& t = gameObject()->transform;
  Vector2 at = AnchorReference() + anchoredPosition_;
  Vector3 lp = t.localPosition();
  if (lp.x == at.x && lp.y == at.y) return;
  t.SetLocalPosition({at.x, at.y, lp.z});
  syncedVersion_ = t.version();
}

// Anchor and pivot changes keep anchoredPosition, so the rectangle moves with them the way
// a layout author expects; the pivot lands on the new spot at once.
void RectTransform::SetAnchorMin(Vector2 v) {
  // Must come before the anchor changes: a pending move through the Transform has to be converted
  // with the old anchors.
  Sync();
  anchorMin_ = v;
  SetAnchoredPosition(anchoredPosition_);
}

void RectTransform::SetAnchorMax(Vector2 v) {
  Sync();
  anchorMax_ = v;
  SetAnchoredPosition(anchoredPosition_);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Sync();
  anchorMin_ = min;
  anchorMax_ = max;
  SetAnchoredPosition(anchoredPosition_);
}

void RectTransform::SetPivot(Vector2 v) {
  Sync();
  pivot_ = v;
  SetAnchoredPosition(anchoredPosition_);
}

void RectTransform::SetSizeDelta(Vector2 v) { sizeDelta_ = v; }

// Needs no Sync, because every value that the old position depended on is replaced, the position
// included.
void RectTransform::Set(Vector2 anchors, Vector2 pivot, Vector2 position, Vector2 size) {
  anchorMin_ = anchorMax_ = anchors;
  pivot_ = pivot;
  sizeDelta_ = size;
  SetAnchoredPosition(position);
}

void RectTransform::Stretch(float inset) {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  pivot_ = {0.5f, 0.5f};
  // An inset of 10 gives a sizeDelta of -20, so a parent 300 wide yields 280, and the centred
  // pivot leaves 10 on either side.
  sizeDelta_ = {-2 * inset, -2 * inset};
  SetAnchoredPosition({});
}

Rect RectTransform::rect() const {
  float w = sizeDelta_.x, h = sizeDelta_.y;
  // Asked for all the time by layout and hit tests: only anchors apart need the parent.
  if (anchorMax_ != anchorMin_) {
    const Vector2 ps = ParentSize();
    w += ps.x * (anchorMax_.x - anchorMin_.x);
    h += ps.y * (anchorMax_.y - anchorMin_.y);
  }
  return {-pivot_.x * w, -pivot_.y * h, w, h};
}

// The inverse of rect(): for size 150 in a parent 400 wide with anchors spanning half of it,
// sizeDelta becomes 150 - 200 = -50. The pivot stays put, so the rectangle grows or shrinks around
// it.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Vector2 ps = ParentSize();
  if (axis == Axis::Horizontal) sizeDelta_.x = size - ps.x * (anchorMax_.x - anchorMin_.x);
  else sizeDelta_.y = size - ps.y * (anchorMax_.y - anchorMin_.y);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  // Brings in outside moves before the comparison below; otherwise a child moved through its
  // Transform could look unchanged and stay out of place.
  Sync();
  const bool vertical = edge == Edge::Top || edge == Edge::Bottom;
  const bool far = edge == Edge::Right || edge == Edge::Top;
  auto at = [vertical](Vector2& v) -> float& { return vertical ? v.y : v.x; };
  Vector2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_, pos = anchoredPosition_;
  const float pv = vertical ? pivot_.y : pivot_.x;
  // Both anchors meet on the edge, so sizeDelta on this axis is the full size and no longer
  // depends on the parent.
  at(amin) = at(amax) = far ? 1.0f : 0.0f;
  at(sd) = size;
  // Converts the edge inset to a pivot offset. Inset 10, size 100 and pivot 0.5 give 60 from a
  // near edge and -60 from a far one.
  at(pos) = far ? -inset - size * (1 - pv) : inset + size * pv;
  // Set every frame by the layout pass: touch the transform only when something moved.
  if (amin == anchorMin_ && amax == anchorMax_ && sd == sizeDelta_ && pos == anchoredPosition_) return;
  anchorMin_ = amin;
  anchorMax_ = amax;
  sizeDelta_ = sd;
  SetAnchoredPosition(pos);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  Rect r = rect();
  const Transform& t = gameObject()->transform;
  return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
          t.TransformPoint({r.x + r.width, r.y + r.height, 0}),
          t.TransformPoint({r.x + r.width, r.y, 0})};
}

Rect RectTransform::worldRect() const {
  auto c = GetWorldCorners();
  // Rotation or negative scale can make any corner the outermost, so all four are compared.
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
