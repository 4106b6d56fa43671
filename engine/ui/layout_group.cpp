/*
 * Gathers the children that take part in a group's layout and supplies the padding, alignment and
 * placement arithmetic for derived groups. CalculateLayoutInput fills the list and calls the
 * derived CalculateAlongAxis, which stores its result through SetTotals for the parent to read.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void LayoutGroup::CalculateLayoutInput(Axis axis) {
  // The vertical pass reuses this list, so the horizontal one must come first and children must
  // not be removed in between.
  if (axis == Axis::Horizontal) {
    children_.clear();
    for (auto& ch : gameObject()->children()) {
      if (!ch->activeSelf() || IgnoresLayout(*ch)) continue;
      if (auto* rt = ch->GetComponent<RectTransform>()) children_.push_back(rt);
    }
  }
  CalculateAlongAxis(axis);
}

void LayoutGroup::SetTotals(Axis axis, float min, float preferred, float flexible) {
  const int i = Index(axis);
  totalMin_[i] = min;
  totalPreferred_[i] = std::max(min, preferred);
  totalFlexible_[i] = flexible;
}

float LayoutGroup::InnerSize(Axis axis) const {
  const Rect r = GetComponent<RectTransform>()->rect();
  return (axis == Axis::Horizontal ? r.width : r.height) - PaddingTotal(axis);
}

float LayoutGroup::AlignmentOnAxis(Axis axis) const {
  const Vector2 f = AnchorFraction(childAlignment);
  return axis == Axis::Horizontal ? f.x : f.y;
}

float LayoutGroup::StartOffset(Axis axis, float inner, float required) const {
  // With padding 10, inner 300 and required 200, centring starts at 10 + 100 * 0.5 = 60. Content
  // longer than the space makes the difference negative, so centred content sticks out equally on
  // both sides.
  return PaddingStart(axis) + (inner - required) * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, Axis axis, float pos, float size) {
  using E = RectTransform::Edge;
  // Vertical positions count down from the top edge, so a larger pos lies lower.
  child.SetInsetAndSizeFromParentEdge(axis == Axis::Horizontal ? E::Left : E::Top, pos, size);
}

float LayoutGroup::CurrentSize(const RectTransform& child, Axis axis) {
  const Rect r = child.rect();
  return axis == Axis::Horizontal ? r.width : r.height;
}

}  // namespace engine
