#pragma once

// Children in one row (HorizontalLayoutGroup) or one column (VerticalLayoutGroup), in
// child order from the left or the top, `spacing` apart.
//
// With childControlWidth (or Height) the group sets the children's sizes along that axis
// from what they want: minimum sizes when space is short, growing towards the preferred
// sizes, and space beyond those shared by flexible size. childForceExpand gives every
// child a flexible share of at least one. Without control, children keep their sizes and
// only move. Across the row or column, a controlled child fills the space if it is
// flexible and otherwise takes its preferred size; childAlignment places what is left.

#include <vector>

#include "engine/ui/layout_group.h"

namespace engine {

class LinearLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  bool isVertical() const { return vertical_; }
  void SetLayout(Axis axis) override;

 protected:
  explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}
  void CalculateAlongAxis(Axis axis) override;

 private:
  LayoutSizes ChildSizes(const RectTransform& child, Axis axis) const;
  bool Controls(Axis axis) const { return axis == Axis::Horizontal ? childControlWidth : childControlHeight; }
  bool Expands(Axis axis) const { return axis == Axis::Horizontal ? childForceExpandWidth : childForceExpandHeight; }
  bool IsMainAxis(Axis axis) const { return (axis == Axis::Vertical) == vertical_; }

  bool vertical_;
  // The children's sizes per axis, from the input pass to the setting pass that follows it.
  std::vector<LayoutSizes> sizes_[2];
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};

class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

}  // namespace engine
