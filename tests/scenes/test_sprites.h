#pragma once

// Pictures made in code for the test scenes and tests, so they need no art files.

#include "engine/render/texture.h"

namespace nimbrel::testing {

// A rounded rectangle `size` pixels square with corners of `radius`, filled with `fill`
// and outlined `outlineWidth` pixels wide, edges softened by a pixel. Slice it with a
// border of at least radius + 1 pixels.
engine::SpritePtr RoundedRectSprite(int size, float radius, engine::Color fill, engine::Color outline,
                                    float outlineWidth);

// A check mark, white on clear, for toggles.
engine::SpritePtr CheckSprite(int size);

}  // namespace nimbrel::testing
