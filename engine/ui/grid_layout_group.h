#pragma once

// Places the active children of its object in a grid of equal cells, in child order, from
// the upper left corner of its rectangle. With the default constraint (one row) the
// children form a single horizontal row: child k's left edge is at
// padding.left + k × (cellSize.x + spacing.x).

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class GridLayoutGroup : public Behaviour {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  RectOffset padding;
  Constraint constraint = Constraint::FixedRowCount;
  int constraintCount = 1;

  // Sizes and places the children now (the canvas also does it before input and drawing).
  void SetLayout();
};

}  // namespace engine
