/*
 * Lays children out in equal cells: CalculateAlongAxis reports how large the grid is, and
 * SetLayout later gives each child its cell. Both take the column count from Columns(), and rows
 * follow from it. The child list is gathered by the base class in the horizontal calculation, so
 * that has to run first.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

int GridLayoutGroup::Columns() const {
  const int n = static_cast<int>(children().size());
  const int count = std::max(1, constraintCount);
  switch (constraint) {
    case Constraint::FixedColumnCount: return count;
    // Rounds up so that the rows suffice: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
    case Constraint::FixedRowCount: return std::max(1, (n + count - 1) / count);
    case Constraint::Flexible:
    default: {
      const float step = cellSize.x + spacing.x;
      if (step <= 0) return std::max(1, n);
      // Clamped before the cast: a tiny cell in a wide group would overflow an int.
      const float fit = std::floor((InnerSize(Axis::Horizontal) + spacing.x) / step);
      // The last column needs no gap after it, hence the extra spacing in the sum: 320 wide with
      // cells of 100 and gaps of 10 fits 330 / 110 = 3. The negated test also catches NaN, and a
      // group narrower than one cell still gets a column.
      if (!(fit >= 1.0f)) return 1;
      return static_cast<int>(std::min(fit, static_cast<float>(std::max(n, 1))));
    }
  }
}

void GridLayoutGroup::CalculateAlongAxis(Axis axis) {
  const int n = static_cast<int>(children().size());
  const int columns = std::max(1, std::min(Columns(), std::max(n, 1)));
  const int cells = axis == Axis::Horizontal ? columns : (n + columns - 1) / columns;
  const float cell = axis == Axis::Horizontal ? cellSize.x : cellSize.y;
  const float gap = axis == Axis::Horizontal ? spacing.x : spacing.y;
  // There is one gap fewer than cells: 3 cells of 100 with gaps of 10 take 320.
  const float size = cells > 0 ? cells * cell + (cells - 1) * gap : 0;
  SetTotals(axis, size + PaddingTotal(axis), size + PaddingTotal(axis), 0);
}

void GridLayoutGroup::SetLayout(Axis axis) {
  const int n = static_cast<int>(children().size());
  if (n == 0) return;
  const int columns = Columns();
  const bool horizontal = axis == Axis::Horizontal;
  // Columns beyond the child count are left out, so alignment positions only the cells in use.
  const int used = horizontal ? std::min(columns, n) : (n + columns - 1) / columns;
  const float cell = horizontal ? cellSize.x : cellSize.y;
  const float gap = horizontal ? spacing.x : spacing.y;
  const float start = StartOffset(axis, InnerSize(axis), used * cell + (used - 1) * gap);
  for (int i = 0; i < n; ++i) {
    // With 3 columns, child 4 lands in column 1 of row 1, counting from 0.
    const int k = horizontal ? i % columns : i / columns;
    SetChildAlongAxis(*children()[i], axis, start + k * (cell + gap), cell);
  }
}

}  // namespace engine
