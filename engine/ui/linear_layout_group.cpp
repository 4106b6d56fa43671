/*
 * Lays children out in two passes per axis. CalculateAlongAxis stores every child's sizes in
 * sizes_ and reports the group's totals, then SetLayout reads both to place the children. Along
 * the main axis sizes add up and the spare or missing room is shared out; across it the largest
 * child decides and each child is placed by itself. The totals include padding, while InnerSize
 * does not, so SetLayout converts between the two.
 */
#include "engine/ui/linear_layout_group.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// An uncontrolled child reports its current size as both minimum and preferred, so its slot never
// shrinks below the child; a flexible share can still widen the slot around it.
LayoutSizes LinearLayoutGroup::ChildSizes(const RectTransform& child, Axis axis) const {
  LayoutSizes s;
  if (Controls(axis)) {
    s = GetLayoutSizes(*child.gameObject(), axis);
  } else {
    s.min = s.preferred = CurrentSize(child, axis);
  }
  if (Expands(axis)) s.flexible = std::max(s.flexible, 1.0f);
  return s;
}

void LinearLayoutGroup::CalculateAlongAxis(Axis axis) {
  const float pad = PaddingTotal(axis);
  const bool main = IsMainAxis(axis);
  float min = 0, preferred = 0, flexible = 0;
  std::vector<LayoutSizes>& sizes = sizes_[Index(axis)];
  sizes.clear();
  for (RectTransform* child : children()) {
    const LayoutSizes s = ChildSizes(*child, axis);
    sizes.push_back(s);
    if (main) {
      min += s.min;
      preferred += s.preferred;
      flexible += s.flexible;
    } else {
      min = std::max(min, s.min);
      preferred = std::max(preferred, s.preferred);
      flexible = std::max(flexible, s.flexible);
    }
  }
  if (main && !children().empty()) {
    // The empty check above matters because size() is unsigned and 0 - 1 would wrap to a huge
    // count. Three children with spacing 10 add 20.
    const float gaps = spacing * static_cast<float>(children().size() - 1);
    min += gaps;
    preferred += gaps;
  }
  SetTotals(axis, min + pad, preferred + pad, flexible);
}

void LinearLayoutGroup::SetLayout(Axis axis) {
  const float inner = InnerSize(axis);
  const float align = AlignmentOnAxis(axis);
  const bool control = Controls(axis);
  const std::vector<LayoutSizes>& sizes = sizes_[Index(axis)];
  if (sizes.size() != children().size()) return;  // not measured in this pass
  if (!IsMainAxis(axis)) {
    for (size_t i = 0; i < children().size(); ++i) {
      RectTransform* child = children()[i];
      const LayoutSizes& s = sizes[i];
      // Inner 300, minimum 50 and preferred 120 give 120 without flexibility and 300 with it;
      // inner 30 gives 50, which overflows. The inner std::max keeps the upper bound from falling
      // below the lower one, as std::clamp requires.
      const float space = std::clamp(inner, s.min, s.flexible > 0 ? std::max(inner, s.min) : s.preferred);
      const float start = StartOffset(axis, inner, space);
      if (control) {
        SetChildAlongAxis(*child, axis, start, space);
      } else {
        const float size = CurrentSize(*child, axis);
        SetChildAlongAxis(*child, axis, start + (space - size) * align, size);
      }
    }
    return;
  }

  const float size = inner + PaddingTotal(axis);
  float pos = PaddingStart(axis);
  float perFlexible = 0;
  const float surplus = size - totalPreferred(axis);
  if (surplus > 0) {
    // With nothing flexible the surplus stays empty and the children are offset as one block,
    // measured without the padding.
    if (totalFlexible(axis) == 0) pos = StartOffset(axis, inner, totalPreferred(axis) - PaddingTotal(axis));
    else perFlexible = surplus / totalFlexible(axis);
  }
  // Short of the preferred sizes, every child gets the same fraction of the way from its
  // minimum to its preferred size.
  float towardsPreferred = 1;
  // Equal totals would divide by zero. With totals of 100 and 200 and a size of 150 the fraction
  // is 0.5, so a child with minimum 20 and preferred 60 gets 40.
  if (totalMin(axis) != totalPreferred(axis))
    towardsPreferred = std::clamp((size - totalMin(axis)) / (totalPreferred(axis) - totalMin(axis)), 0.0f, 1.0f);
  for (size_t i = 0; i < children().size(); ++i) {
    RectTransform* child = children()[i];
    const LayoutSizes& s = sizes[i];
    const float childSize = s.min + (s.preferred - s.min) * towardsPreferred + s.flexible * perFlexible;
    if (control) {
      SetChildAlongAxis(*child, axis, pos, childSize);
    } else {
      const float current = CurrentSize(*child, axis);
      SetChildAlongAxis(*child, axis, pos + (childSize - current) * align, current);
    }
    // Advances by the slot, not by the child's own size, so uncontrolled children keep their share
    // of the room.
    pos += childSize + spacing;
  }
}

}  // namespace engine
