/*
 * Finds a graphic's rectangle, decides whether a point hits it, and draws texts and pictures
 * through the painter. Both Draw methods take their colour from DrawColor and stop early when
 * nothing would show. Hit tests never look at colour, so visibility and presses stay independent.
 */
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

RectTransform& Graphic::rectTransform() const {
  // The mutable cache lets this const getter look the rectangle up once and reuse it; a Ref that
  // yields null leads to a fresh lookup.
  if (RectTransform* rt = rect_.Get()) return *rt;
  RectTransform& rt = RectTransform::Of(*gameObject());
  rect_ = &rt;
  return rt;
}

bool Graphic::HitTest(Vector2 p) const {
  // The checks run left to right and stop at the first failure; raycastTarget plays no part here.
  return rectTransform().worldRect().Contains(p) && RectMask2D::PassesMasks(*gameObject(), p) &&
         CanvasGroup::BlocksRaycasts(*gameObject());
}

void Text::Draw(UIPainter& painter, float alpha) const {
  if (text.empty()) return;
  Color c = DrawColor(alpha);
  if (c.a <= 0) return;
  painter.DrawText(text, fontSize, c, rectTransform().worldRect(), alignment);
}

void Image::SetNativeSize() {
  if (!sprite) {
    Debug::LogError("Image '{}': SetNativeSize without a sprite", gameObject()->name);
    return;
  }
  // A density of zero or less counts as 100, which avoids dividing by zero. At 50 pixels per unit
  // a 64 pixel side becomes 128 units.
  const float scale = 100.0f / (sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.0f);
  rectTransform().SetSizeDelta({sprite->rect.width * scale, sprite->rect.height * scale});
}

Quad Image::DrawQuad() const {
  RectTransform& rt = rectTransform();
  Rect r = rt.rect();
  if (preserveAspect && sprite && sprite->rect.width > 0 && sprite->rect.height > 0 && r.width > 0 &&
      r.height > 0) {
    const float aspect = sprite->rect.width / sprite->rect.height;
    float w = r.width, h = r.height;
    // The side that is too long shrinks: a square sprite in a 200 by 100 rectangle gets w = 100,
    // and a pivot of 0.5 then moves it 50 to the right.
    if (w / h > aspect) w = h * aspect;
    else h = w / aspect;
    // Centred on the rectangle's pivot line, as the layout author placed it.
    r.x += (r.width - w) * rt.pivot().x;
    r.y += (r.height - h) * rt.pivot().y;
    r.width = w;
    r.height = h;
  }
  const Transform& t = gameObject()->transform;
  // The corner order must match Quad: bottom left, top left, top right, bottom right.
  return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
          t.TransformPoint({r.x + r.width, r.y + r.height, 0}), t.TransformPoint({r.x + r.width, r.y, 0})};
}

void Image::Draw(UIPainter& painter, float alpha) const {
  Color c = DrawColor(alpha);
  if (c.a <= 0) return;
  painter.DrawQuad(DrawQuad(), c, sprite.get());
}

}  // namespace engine
