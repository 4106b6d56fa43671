/*
 * Gives graphics their cached rectangle, a hit test against rectangle, masks and groups, and the
 * conversion of local rectangles to world corners.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform& Graphic::rectTransform() const {
  // The lookup runs again only when the handle is empty.
  if (RectTransform* rt = rect_.Get()) return *rt;
  RectTransform& rt = RectTransform::Of(*gameObject());
  rect_ = &rt;
  return rt;
}

bool Graphic::HitTest(Vector2 p) const {
  return rectTransform().worldRect().Contains(p) && RectMask2D::PassesMasks(*gameObject(), p) &&
         CanvasGroup::BlocksRaycasts(*gameObject());
}

Quad Graphic::ToWorld(Rect r) const {
  // Each corner is transformed separately, so rotation and scale carry through to the quad.
  const Transform& t = gameObject()->transform;
  return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
          t.TransformPoint({r.x + r.width, r.y + r.height, 0}), t.TransformPoint({r.x + r.width, r.y, 0})};
}

}  // namespace engine
