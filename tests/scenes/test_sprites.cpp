/*
 * Draws shapes by measuring how far each pixel's centre lies from them and turning that distance
 * into colour and alpha. Both functions fill a square texture, apply it and wrap the whole of it
 * in a sprite.
 */
#include "tests/scenes/test_sprites.h"

#include <algorithm>
#include <cmath>

namespace nimbrel::testing {

using namespace engine;

SpritePtr RoundedRectSprite(int size, float radius, Color fill, Color outline, float outlineWidth) {
  auto tex = std::make_shared<Texture2D>(size, size, TextureFormat::RGBA32);
  const float half = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Distance outside the rounded rectangle (negative inside).
      const float qx = std::fabs(x + 0.5f - half) - (half - radius);
      const float qy = std::fabs(y + 0.5f - half) - (half - radius);
      // For size 64 and radius 24, a pixel at the middle of the right edge has qx = 31.5 - 8 =
      // 23.5, so it lies at 23.5 - 24 = -0.5, just inside.
      const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
      // With a 3 pixel outline, -0.5 clamps to 0 and gives the outline colour, while -3.5 gives 1,
      // the full fill.
      Color c = Color::Lerp(outline, fill, Mathf::Clamp01(-outside - outlineWidth + 0.5f));
      c.a *= Mathf::Clamp01(0.5f - outside);
      tex->SetPixel(x, y, c);
    }
  tex->Apply();
  return Sprite::Create(tex, {0, 0, static_cast<float>(size), static_cast<float>(size)});
}

SpritePtr CheckSprite(int size) {
  auto tex = std::make_shared<Texture2D>(size, size, TextureFormat::RGBA32);
  // Two strokes: down to the foot, then up to the right.
  const Vector2 a{0.18f, 0.52f}, b{0.42f, 0.26f}, c{0.84f, 0.76f};
  auto distance = [](Vector2 p, Vector2 s, Vector2 e) {
    const Vector2 d = e - s;
    // Clamping keeps the nearest point on the stroke, which rounds its ends. The two ends must
    // differ, or this divides by zero.
    const float t = Mathf::Clamp01(Vector2::Dot(p - s, d) / Vector2::Dot(d, d));
    return (p - (s + d * t)).Magnitude();
  };
  const float width = 0.09f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const Vector2 p{(x + 0.5f) / size, (y + 0.5f) / size};
      const float d = std::min(distance(p, a, b), distance(p, b, c));
      Color col = Color::white();
      // Lengths here are fractions of the picture; multiplying by size makes the soft edge one
      // pixel wide at any size.
      col.a = Mathf::Clamp01((width - d) * size + 0.5f);
      tex->SetPixel(x, y, col);
    }
  tex->Apply();
  return Sprite::Create(tex, {0, 0, static_cast<float>(size), static_cast<float>(size)});
}

}  // namespace nimbrel::testing
