/*
 * Turns a sprite and its object's transform into four pixel corners, then either draws the picture
 * or answers whether it hides whatever lies behind it. Both paths share one corner calculation, so
 * the coverage answer describes the same shape that gets drawn. Nothing is kept between calls.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

namespace {
// The sprite's corners in the view's pixels, top-left first, clockwise.
void Corners(const SpriteRenderer& r, const RenderView& view, Vector2 corners[4]) {
  const Transform& t = r.transform();
  const Vector3 pos = t.position();
  const Quaternion rot = t.rotation();
  const Vector3 scale = t.lossyScale();
  const Vector2 size = r.sprite->bounds();
  // With a width of 2 and pivot.x of 0.25, x runs from -0.5 to 1.5. A flip swaps the ends, so the
  // same area is covered and only the picture inside it is mirrored.
  float x0 = -r.sprite->pivot.x * size.x, x1 = x0 + size.x;
  float y0 = -r.sprite->pivot.y * size.y, y1 = y0 + size.y;
  if (r.flipX) std::swap(x0, x1);
  if (r.flipY) std::swap(y0, y1);
  const Vector2 local[4] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
  for (int i = 0; i < 4; ++i) corners[i] = view.ToPixel(pos + rot * Vector3{local[i].x * scale.x, local[i].y * scale.y, 0});
}
}  // namespace

void SpriteRenderer::Render(const RenderView& view) {
  if (!sprite || !sprite->texture) return;
  Vector2 corners[4];
  Corners(*this, view, corners);
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
  for (const Vector2& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  // Tests the bounding box, so a turned sprite just off a corner may still be drawn, but a visible
  // one is not dropped.
  if (maxX < 0 || maxY < 0 || minX > static_cast<float>(view.width) || minY > static_cast<float>(view.height)) return;
  view.system->DrawTexture(*sprite->texture, sprite->rect, corners, color);
}

bool SpriteRenderer::CoversView(const RenderView& view) {
  if (!sprite || !sprite->texture || color.a < 1) return false;
  Vector2 c[4];
  Corners(*this, view, c);
  // Square to the view: the top and bottom edges level, the sides upright.
  constexpr float kTolerance = 0.01f;
  if (std::fabs(c[0].y - c[1].y) > kTolerance || std::fabs(c[3].y - c[2].y) > kTolerance ||
      std::fabs(c[0].x - c[3].x) > kTolerance || std::fabs(c[1].x - c[2].x) > kTolerance)
    return false;
  // A flip or a negative scale can put corner 0 on the right or at the bottom, hence min and max.
  const float minX = std::min(c[0].x, c[1].x), maxX = std::max(c[0].x, c[1].x);
  const float minY = std::min(c[0].y, c[3].y), maxY = std::max(c[0].y, c[3].y);
  if (!(minX <= 0 && minY <= 0 && maxX >= static_cast<float>(view.width) && maxY >= static_cast<float>(view.height)))
    return false;
  // Asked last because it may have to scan the whole picture.
  return sprite->texture->IsOpaque();
}

}  // namespace engine
