#pragma once

// The points of the stroke being drawn, in order and all different. The drawing step adds
// one a frame and must refuse a point equal to any earlier point of the stroke; a stroke
// held for a minute has thousands, so the check is a hash lookup rather than a scan.
// Equality is float ==, as a scan would have it: 0 and -0 are one point, NaN equals nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace nimbrel {

class StrokePoints {
 public:
  // Appends `p` unless an equal point is already there; true when it was appended.
  bool Add(engine::Vector2 p);
  bool Contains(engine::Vector2 p) const;
  // Drops the last point; an equal point may then be added again.
  void RemoveLast();
  void Clear();

  size_t size() const { return points_.size(); }
  bool empty() const { return points_.empty(); }
  const engine::Vector2& operator[](size_t i) const { return points_[i]; }
  const engine::Vector2& back() const { return points_.back(); }
  std::vector<engine::Vector2>::const_iterator begin() const { return points_.begin(); }
  std::vector<engine::Vector2>::const_iterator end() const { return points_.end(); }

 private:
  // Open addressing with linear probing: a slot holds a point's index + 1, 0 when free.
  // The table is a power of two in size and at most half full.
  size_t Home(engine::Vector2 p) const;
  void Grow();

  std::vector<engine::Vector2> points_;
  std::vector<uint32_t> slots_;
};

}  // namespace nimbrel
