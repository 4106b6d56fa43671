#pragma once

// The base of the layout groups: components that size and place the active children of
// their object inside its rectangle, less the padding, and tell their own parent what size
// the children add up to. A child with an enabled LayoutOverride that ignores layout is
// left where it is.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_offset.h"

namespace engine {

class LayoutGroup : public Behaviour, public LayoutElement, public LayoutController {
 public:
  RectOffset padding;
  // Where children that do not fill the space sit in it.
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void CalculateLayoutInput(Axis axis) override;
  float MinSize(Axis axis) const override { return totalMin_[Index(axis)]; }
  float PreferredSize(Axis axis) const override { return totalPreferred_[Index(axis)]; }
  float FlexibleSize(Axis axis) const override { return totalFlexible_[Index(axis)]; }

 protected:
  static int Index(Axis axis) { return axis == Axis::Horizontal ? 0 : 1; }
  // Sizes of the children along `axis` (in children() order) and the group's totals.
  virtual void CalculateAlongAxis(Axis axis) = 0;
  void SetTotals(Axis axis, float min, float preferred, float flexible);
  float totalPreferred(Axis axis) const { return totalPreferred_[Index(axis)]; }
  float totalMin(Axis axis) const { return totalMin_[Index(axis)]; }
  float totalFlexible(Axis axis) const { return totalFlexible_[Index(axis)]; }

  // The children taking part, gathered afresh by each horizontal pass; they are only used
  // inside the layout pass that gathered them.
  const std::vector<RectTransform*>& children() const { return children_; }
  float InnerSize(Axis axis) const;
  float PaddingStart(Axis axis) const { return axis == Axis::Horizontal ? padding.left : padding.top; }
  float PaddingTotal(Axis axis) const { return axis == Axis::Horizontal ? padding.horizontal() : padding.vertical(); }
  // Where content `required` long starts along `axis` in `inner` (both without the
  // padding), by alignment.
  float StartOffset(Axis axis, float inner, float required) const;
  float AlignmentOnAxis(Axis axis) const;
  // Places `child` `pos` in from the left (or top) edge, `size` long.
  static void SetChildAlongAxis(RectTransform& child, Axis axis, float pos, float size);
  static float CurrentSize(const RectTransform& child, Axis axis);

 private:
  std::vector<RectTransform*> children_;
  float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
};

}  // namespace engine
