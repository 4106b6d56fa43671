#pragma once

// Places the active children of its object in a grid of equal cells, in child order, row
// by row from the upper left corner of its rectangle (childAlignment moves the whole grid
// when it is smaller than the rectangle). With the default constraint (one row) the
// children form a single horizontal row: child k's left edge is at
// padding.left + k × (cellSize.x + spacing.x). Its preferred size is the grid's, so a
// content size fitter can size a scroll view's content to its cells.

#include "engine/ui/layout_group.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Constraint constraint = Constraint::FixedRowCount;
  int constraintCount = 1;

  void SetLayout(Axis axis) override;

 protected:
  void CalculateAlongAxis(Axis axis) override;

 private:
  int Columns() const;
};

}  // namespace engine
