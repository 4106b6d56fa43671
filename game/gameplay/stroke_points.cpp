#include "game/gameplay/stroke_points.h"

#include <algorithm>
#include <bit>

namespace nimbrel {

using engine::Vector2;

namespace {

// Equal floats must hash alike, and -0 == 0.
uint64_t Bits(float v) { return std::bit_cast<uint32_t>(v == 0.0f ? 0.0f : v); }

// The finaliser of splitmix64: every input bit reaches every output bit.
uint64_t Mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

}  // namespace

size_t StrokePoints::Home(Vector2 p) const {
  return static_cast<size_t>(Mix(Bits(p.x) << 32 | Bits(p.y))) & (slots_.size() - 1);
}

bool StrokePoints::Contains(Vector2 p) const {
  if (slots_.empty()) return false;
  const size_t mask = slots_.size() - 1;
  for (size_t i = Home(p); slots_[i] != 0; i = (i + 1) & mask)
    if (points_[slots_[i] - 1] == p) return true;
  return false;
}

bool StrokePoints::Add(Vector2 p) {
  if (Contains(p)) return false;
  if ((points_.size() + 1) * 2 > slots_.size()) Grow();
  points_.push_back(p);
  const size_t mask = slots_.size() - 1;
  size_t i = Home(p);
  while (slots_[i] != 0) i = (i + 1) & mask;
  slots_[i] = static_cast<uint32_t>(points_.size());
  return true;
}

void StrokePoints::RemoveLast() {
  if (points_.empty()) return;
  const uint32_t last = static_cast<uint32_t>(points_.size());
  const size_t mask = slots_.size() - 1;
  // Found by its index, not by ==: a NaN point equals nothing, itself included.
  size_t hole = Home(points_.back());
  while (slots_[hole] != last) hole = (hole + 1) & mask;
  // Backward-shift deletion: entries after the hole whose probe passed through it move
  // into it, so that every lookup still reaches its entry without a tombstone.
  for (size_t j = (hole + 1) & mask; slots_[j] != 0; j = (j + 1) & mask) {
    const size_t home = Home(points_[slots_[j] - 1]);
    const bool between = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
    if (!between) {
      slots_[hole] = slots_[j];
      hole = j;
    }
  }
  slots_[hole] = 0;
  points_.pop_back();
}

void StrokePoints::Clear() {
  points_.clear();
  std::fill(slots_.begin(), slots_.end(), 0u);
}

void StrokePoints::Grow() {
  slots_.assign(std::max<size_t>(64, slots_.size() * 2), 0u);
  const size_t mask = slots_.size() - 1;
  for (size_t k = 0; k < points_.size(); ++k) {
    size_t i = Home(points_[k]);
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = static_cast<uint32_t>(k + 1);
  }
}

}  // namespace nimbrel
