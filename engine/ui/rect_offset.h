#pragma once

namespace engine {

// Distances in from the four sides of a rectangle: a layout group's padding, a sliced
// picture's border.
struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  static constexpr RectOffset All(float v) { return {v, v, v, v}; }
  constexpr float horizontal() const { return left + right; }
  constexpr float vertical() const { return top + bottom; }
  constexpr bool operator==(const RectOffset&) const = default;
};

}  // namespace engine
