/*
 * Resizes its own object along one axis to the minimum or preferred size reported by
 * GetLayoutSizes.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void ContentSizeFitter::SetLayout(Axis axis) {
  const FitMode mode = axis == Axis::Horizontal ? horizontalFit : verticalFit;
  if (mode == FitMode::Unconstrained) return;
  const LayoutSizes s = GetLayoutSizes(*gameObject(), axis);
  const float size = mode == FitMode::MinSize ? s.min : s.preferred;
  RectTransform& rt = RectTransform::Of(*gameObject());
  const Rect r = rt.rect();
  // Writes only when the size differs, so a settled object is not set again on every pass.
  if ((axis == Axis::Horizontal ? r.width : r.height) != size) rt.SetSizeWithCurrentAnchors(axis, size);
}

}  // namespace engine
