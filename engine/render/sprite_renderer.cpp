#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

void SpriteRenderer::Render(const RenderView& view) {
  if (!sprite || !sprite->texture) return;
  const Transform& t = transform();
  const Vector3 pos = t.position();
  const Quaternion rot = t.rotation();
  const Vector3 scale = t.lossyScale();

  const Vector2 size = sprite->bounds();
  float x0 = -sprite->pivot.x * size.x, x1 = x0 + size.x;
  float y0 = -sprite->pivot.y * size.y, y1 = y0 + size.y;
  if (flipX) std::swap(x0, x1);
  if (flipY) std::swap(y0, y1);
  const Vector2 local[4] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
  Vector2 corners[4];
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
  for (int i = 0; i < 4; ++i) {
    const Vector3 world = pos + rot * Vector3{local[i].x * scale.x, local[i].y * scale.y, 0};
    corners[i] = view.ToPixel(world);
    minX = std::min(minX, corners[i].x);
    maxX = std::max(maxX, corners[i].x);
    minY = std::min(minY, corners[i].y);
    maxY = std::max(maxY, corners[i].y);
  }
  if (maxX < 0 || maxY < 0 || minX > static_cast<float>(view.width) || minY > static_cast<float>(view.height)) return;
  view.system->DrawTexture(*sprite->texture, sprite->rect, corners, color);
}

}  // namespace engine
