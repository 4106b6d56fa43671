/*
 * Moves the content by dragging, coasting and springing back. OnBeginDrag records the starting
 * point, OnDrag places the content relative to it, and LateUpdate samples the velocity during the
 * drag and uses it once the drag ends. Overshoot measures the correction needed at the edges for
 * both paths. Moves end in MoveContent, which raises onValueChanged only when the position
 * differs.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.Get()) return v;
  return GetComponent<RectTransform>();
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
  RectTransform* c = content.Get();
  if (!c) return;
  dragging_ = true;
  velocity_ = {};
  pointerStart_ = e.position;
  contentStart_ = c->anchoredPosition();
  // Starts velocity sampling from here, so movement before the drag does not count.
  prevPosition_ = contentStart_;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  RectTransform* c = content.Get();
  if (!dragging_ || !c) return;
  // The content follows the pointer in its parent's units.
  Vector3 s = c->transform().parent() ? c->transform().parent()->lossyScale() : Vector3::one();
  Vector2 move = e.position - pointerStart_;
  // Under a parent scale of 2, a pointer move of 100 becomes 50. A zero scale gives no move
  // instead of a division by zero.
  move = {s.x != 0 ? move.x / s.x : 0, s.y != 0 ? move.y / s.y : 0};
  // Starts from the drag's origin each time, so resistance applied to earlier events does not
  // build up.
  Vector2 pos = contentStart_;
  if (horizontal) pos.x += move.x;
  if (vertical) pos.y += move.y;
  Vector2 over = Overshoot(pos);
  if (movementType == MovementType::Clamped) {
    pos += over;
  } else if (movementType == MovementType::Elastic) {
    // Resistance grows with the distance past the edge.
    Rect view = View()->rect();
    // In a view 550 wide, 1000 past the edge becomes 550 * (1 - 1/2) = 275. The result approaches
    // the view's size however far the pointer goes.
    auto rubber = [](float o, float size) {
      return size > 0 ? (1 - 1 / (std::fabs(o) * 0.55f / size + 1)) * size * (o < 0 ? -1.0f : 1.0f) : 0;
    };
    // Adding `over` puts the content on the edge; subtracting the damped distance lets it sit that
    // far past.
    pos.x += over.x - rubber(over.x, view.width);
    pos.y += over.y - rubber(over.y, view.height);
  }
  MoveContent(pos);
}

// Leaves velocity_ alone, so that LateUpdate can coast with it.
void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  const float dt = Time::deltaTime();
  Vector2 pos = c->anchoredPosition();
  if (dragging_) {
    // Blending smooths uneven pointer steps: a frame of 0.02 s has a weight of 0.2, and from 0.1 s
    // the new sample replaces the old. Holding still lets the velocity fade before release.
    if (inertia && dt > 0) velocity_ = Vector2::Lerp(velocity_, (pos - prevPosition_) / dt, std::min(dt * 10, 1.0f));
    prevPosition_ = pos;
    return;
  }
  if (dt <= 0) return;
  Vector2 next = pos;
  Vector2 over = Overshoot(pos);
  if (movementType == MovementType::Elastic && over != Vector2{}) {
    // Springs back in about `elasticity` seconds.
    float k = std::min(dt / std::max(elasticity, 1e-3f), 1.0f);
    // A frame of 0.02 s with elasticity 0.1 covers a fifth of the remaining distance. The cap of 1
    // on `k` stops a long frame from passing the edge.
    next += over * k;
    velocity_ = {};
  } else if (inertia && velocity_ != Vector2{}) {
    // Raising the rate to dt makes the decay independent of frame rate: two half-second frames
    // slow it as much as one full second.
    velocity_ = velocity_ * std::pow(decelerationRate, dt);
    // Exponential decay would linger near zero, so speeds below one unit per second are cut to end
    // the coasting.
    if (std::fabs(velocity_.x) < 1) velocity_.x = 0;
    if (std::fabs(velocity_.y) < 1) velocity_.y = 0;
    if (!horizontal) velocity_.x = 0;
    if (!vertical) velocity_.y = 0;
    next += velocity_ * dt;
    if (movementType == MovementType::Clamped) next += Overshoot(next);
  }
  MoveContent(next);
  prevPosition_ = next;
}

bool ScrollRect::ContentBounds(Vector2& min, Vector2& max) const {
  RectTransform* c = content.Get();
  RectTransform* v = View();
  if (!c || !v) return false;
  auto cw = c->GetWorldCorners();
  Vector3 a = v->transform().InverseTransformPoint(cw[0]);
  Vector3 b = v->transform().InverseTransformPoint(cw[2]);
  // A negative scale can swap the two corners, so they are ordered again per axis.
  min = {std::min(a.x, b.x), std::min(a.y, b.y)};
  max = {std::max(a.x, b.x), std::max(a.y, b.y)};
  return true;
}

void ScrollRect::MoveContent(Vector2 pos) {
  RectTransform* c = content.Get();
  if (!c || c->anchoredPosition() == pos) return;
  c->SetAnchoredPosition(pos);
  onValueChanged.Raise(normalizedPosition());
}

// A view from 0 to 100 over content from -50 to 250 hides 200, so the position is 50 / 200 = 0.25.
Vector2 ScrollRect::normalizedPosition() const {
  Vector2 c0, c1;
  if (!ContentBounds(c0, c1)) return {};
  const Rect vr = View()->rect();
  auto axis = [](float lo, float hi, float viewLo, float viewSize) {
    const float hidden = (hi - lo) - viewSize;
    return hidden > 0 ? (viewLo - lo) / hidden : 0.0f;
  };
  return {axis(c0.x, c1.x, vr.x, vr.width), axis(c0.y, c1.y, vr.y, vr.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
  RectTransform* c = content.Get();
  Vector2 c0, c1;
  // Also covers empty content, so `c` can be used below.
  if (!ContentBounds(c0, c1)) return;
  const Rect vr = View()->rect();
  auto shift = [](float lo, float hi, float viewLo, float viewSize, float to) {
    const float hidden = std::max(0.0f, (hi - lo) - viewSize);
    return (viewLo - to * hidden) - lo;
  };
  Vector2 move{horizontal ? shift(c0.x, c1.x, vr.x, vr.width, n.x) : 0,
               vertical ? shift(c0.y, c1.y, vr.y, vr.height, n.y) : 0};
  // From the viewport's units to those of the content's parent.
  const Vector3 vs = View()->transform().lossyScale();
  const Vector3 ps = c->transform().parent() ? c->transform().parent()->lossyScale() : Vector3::one();
  move = {ps.x != 0 ? move.x * vs.x / ps.x : 0, ps.y != 0 ? move.y * vs.y / ps.y : 0};
  SetContentPosition(c->anchoredPosition() + move);
}

void ScrollRect::SetContentPosition(Vector2 p) {
  StopMovement();
  MoveContent(p);
  // Keeps this jump from being measured as drag velocity in the next LateUpdate.
  prevPosition_ = p;
}

Vector2 ScrollRect::Overshoot(Vector2 contentPos) const {
  RectTransform* c = content.Get();
  Vector2 lo, hi;
  if (movementType == MovementType::Unrestricted || !ContentBounds(lo, hi)) return {};
  // Both rectangles in the viewport's space; the content's offset is what would change.
  Vector2 shift = contentPos - c->anchoredPosition();
  float cx0 = lo.x + shift.x, cx1 = hi.x + shift.x;
  float cy0 = lo.y + shift.y, cy1 = hi.y + shift.y;
  Rect vr = View()->rect();
  auto axis = [](float c0, float c1, float v0, float v1) {
    // Must be tested first, since content smaller than the view cannot meet both edges.
    if (c1 - c0 <= v1 - v0) return v0 - c0;  // smaller than the view: keep it at the start
    if (c0 > v0) return v0 - c0;
    if (c1 < v1) return v1 - c1;
    return 0.0f;
  };
  // The vertical axis is mirrored so that its start is the top. In a view from 0 to 100, content
  // from 0 to 40 gets a shift of 60 and ends at the upper edge.
  Vector2 o{horizontal ? axis(cx0, cx1, vr.x, vr.x + vr.width) : 0,
            vertical ? -axis(-cy1, -cy0, -(vr.y + vr.height), -vr.y) : 0};
  return o;
}

}  // namespace engine
