#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void GridLayoutGroup::SetLayout() {
  auto* self = GetComponent<RectTransform>();
  if (!self) return;
  int n = 0;
  for (auto& ch : gameObject()->children())
    if (ch->activeSelf()) ++n;
  if (n == 0) return;

  const int count = std::max(1, constraintCount);
  int columns;
  switch (constraint) {
    case Constraint::FixedColumnCount: columns = count; break;
    case Constraint::FixedRowCount: columns = (n + count - 1) / count; break;
    case Constraint::Flexible:
    default: {
      float width = self->rect().width - padding.left - padding.right;
      float step = cellSize.x + spacing.x;
      columns = step > 0 ? std::max(1, static_cast<int>(std::floor((width + spacing.x) / step))) : n;
      break;
    }
  }

  int i = 0;
  for (auto& ch : gameObject()->children()) {
    if (!ch->activeSelf()) continue;
    const int col = i % columns, row = i / columns;
    ++i;
    RectTransform& rt = RectTransform::Of(*ch);
    // Cells hang from the upper left corner: anchors there, the pivot placed inside the cell.
    if (rt.anchorMin() != Vector2{0, 1} || rt.anchorMax() != Vector2{0, 1}) rt.SetAnchors({0, 1}, {0, 1});
    if (rt.sizeDelta() != cellSize) rt.SetSizeDelta(cellSize);
    Vector2 pv = rt.pivot();
    Vector2 pos{padding.left + col * (cellSize.x + spacing.x) + cellSize.x * pv.x,
                -(padding.top + row * (cellSize.y + spacing.y)) - cellSize.y * (1 - pv.y)};
    if (rt.anchoredPosition() != pos) rt.SetAnchoredPosition(pos);
  }
}

}  // namespace engine
