/*
 * Draws a sprite, or a plain colour without one, as a simple, sliced or partly filled picture, and
 * reports the sizes it wants to the layout. Draw fits the picture with PictureRect, then either
 * hands over to DrawSliced or trims the rectangle and the sprite's source together before painting
 * one quad. UnitsPerPixel ties sprite pixels to layout units throughout, so reported sizes and
 * drawn borders agree.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float Image::UnitsPerPixel() const {
  // A missing sprite or a density of zero or less falls back to 100, giving one unit per pixel.
  return 100.0f / (sprite && sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.0f);
}

void Image::SetNativeSize() {
  if (!sprite) {
    Debug::LogError("Image '{}': SetNativeSize without a sprite", gameObject()->name);
    return;
  }
  const float k = UnitsPerPixel();
  rectTransform().SetSizeDelta({sprite->rect.width * k, sprite->rect.height * k});
}

float Image::MinSize(Axis axis) const {
  // -1 means no opinion; other types may shrink to nothing, while a sliced picture asks for room
  // for its borders.
  if (type != Type::Sliced || !sprite) return -1;
  return (axis == Axis::Horizontal ? border.horizontal() : border.vertical()) * UnitsPerPixel();
}

float Image::PreferredSize(Axis axis) const {
  if (!sprite) return -1;
  return (axis == Axis::Horizontal ? sprite->rect.width : sprite->rect.height) * UnitsPerPixel();
}

Rect Image::PictureRect() const {
  RectTransform& rt = rectTransform();
  Rect r = rt.rect();
  // Sliced pictures skip the fitting, since they are meant to stretch; empty sides are excluded
  // because they would divide by zero.
  if (type != Type::Sliced && preserveAspect && sprite && sprite->rect.width > 0 && sprite->rect.height > 0 &&
      r.width > 0 && r.height > 0) {
    const float aspect = sprite->rect.width / sprite->rect.height;
    float w = r.width, h = r.height;
    // A square sprite in a 200 by 100 rectangle has aspect 1 against 2, so w becomes 100; a pivot
    // x of 0.5 then shifts it by 50.
    if (w / h > aspect) w = h * aspect;
    else h = w / aspect;
    // Centred on the rectangle's pivot line, as the layout author placed it.
    r.x += (r.width - w) * rt.pivot().x;
    r.y += (r.height - h) * rt.pivot().y;
    r.width = w;
    r.height = h;
  }
  return r;
}

void Image::Draw(UIPainter& painter, float alpha) const {
  const Color c = DrawColor(alpha);
  if (c.a <= 0) return;
  Rect r = PictureRect();
  Texture2D* texture = sprite ? sprite->texture.get() : nullptr;
  // Without a texture, a sliced image falls through to the plain fill below.
  if (type == Type::Sliced && texture) {
    DrawSliced(painter, c, r);
    return;
  }
  Rect src = sprite ? sprite->rect : Rect{};
  if (type == Type::Filled) {
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    const bool fromEnd = fillOrigin == FillOrigin::End;
    if (fillMethod == FillMethod::Horizontal) {
      // The start has to move before the width is cut: at width 200 and amount 0.25, x moves by
      // 150 and the width then becomes 50. The source is cut by the same fraction, so the picture
      // is revealed rather than squeezed.
      if (fromEnd) r.x += r.width * (1 - amount), src.x += src.width * (1 - amount);
      r.width *= amount;
      src.width *= amount;
    } else {
      if (fromEnd) r.y += r.height * (1 - amount), src.y += src.height * (1 - amount);
      r.height *= amount;
      src.height *= amount;
    }
  }
  if (texture) painter.DrawPicture(ToWorld(r), c, *texture, src);
  else painter.FillQuad(ToWorld(r), c);
}

// Dereferences the sprite and its texture unchecked, so the caller must have made sure of both, as
// Draw does.
void Image::DrawSliced(UIPainter& painter, Color c, Rect r) const {
  const Rect src = sprite->rect;
  // Borders in the rectangle's units, shrunk alike on an axis the rectangle is too small for.
  const float k = UnitsPerPixel();
  float bl = border.left * k, br = border.right * k, bb = border.bottom * k, bt = border.top * k;
  // Borders of 20 and 20 in a width of 30 are scaled by 0.75 to 15 each, leaving no middle;
  // without this the corners would overlap.
  if (bl + br > r.width && bl + br > 0) {
    const float s = r.width / (bl + br);
    bl *= s, br *= s;
  }
  if (bb + bt > r.height && bb + bt > 0) {
    const float s = r.height / (bb + bt);
    bb *= s, bt *= s;
  }
  const float xs[4] = {r.x, r.x + bl, r.x + r.width - br, r.x + r.width};
  const float ys[4] = {r.y, r.y + bb, r.y + r.height - bt, r.y + r.height};
  // The source cuts keep the full border in pixels even when the drawn border shrank, so a corner
  // is scaled down and not cropped.
  const float us[4] = {src.x, src.x + border.left, src.x + src.width - border.right, src.x + src.width};
  const float vs[4] = {src.y, src.y + border.bottom, src.y + src.height - border.top, src.y + src.height};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !fillCenter) continue;
      const Rect part{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
      const Rect from{us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]};
      // A zero border or a fully squeezed middle gives empty parts, which have nothing to draw.
      if (part.width <= 0 || part.height <= 0 || from.width <= 0 || from.height <= 0) continue;
      painter.DrawPicture(ToWorld(part), c, *sprite->texture, from);
    }
}

}  // namespace engine
