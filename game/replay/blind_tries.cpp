#include "game/replay/blind_tries.h"

#include <cstdint>
#include <string>

#include "game/replay/solution_sketch.h"

namespace nimbrel {

using engine::Vector2;

namespace {

// The visible world: 10 units high, 1080 / 1920 of that wide, centred on the origin.
constexpr float kHalfHeight = 5.0f;
constexpr float kHalfWidth = kHalfHeight * 1080.0f / 1920.0f;

Replay FromStroke(int level, std::vector<Vector2> points) {
  SolutionSketch s;
  s.level = level;
  s.tail = 60;
  s.strokes.push_back({20, std::move(points), 0.12f});
  return s.ToReplay();
}

// A tiny generator of our own, so a seed gives the same scribble with every standard library.
struct Lcg {
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
};

}  // namespace

BlindTry TapAtCentre(int level) { return {"tap", FromStroke(level, {{0, 0}}), false}; }

BlindTry LineAcross(int level, float heightFraction) {
  const float y = (heightFraction - 0.5f) * 2 * kHalfHeight;
  return {"line" + std::to_string(static_cast<int>(heightFraction * 100 + 0.5f)),
          FromStroke(level, {{-kHalfWidth, y}, {kHalfWidth, y}}), true};
}

BlindTry Scribble(int level) {
  Lcg rng{0x9e3779b9u ^ static_cast<uint32_t>(level) * 2654435761u};
  std::vector<Vector2> points;
  for (int i = 0; i < 8; ++i) {
    const float x = (rng.Next() * 2 - 1) * kHalfWidth * 0.95f;
    const float y = (rng.Next() * 2 - 1) * kHalfHeight * 0.95f;
    points.push_back({x, y});
  }
  return {"scribble", FromStroke(level, std::move(points)), false};
}

std::vector<BlindTry> BlindTries(int level) {
  return {TapAtCentre(level), LineAcross(level, 0.25f), LineAcross(level, 0.5f), LineAcross(level, 0.75f),
          Scribble(level)};
}

}  // namespace nimbrel
