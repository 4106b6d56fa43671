#pragma once

// A designer's sketch of a solution: strokes as world-space polylines with pauses between
// them. Turned into a replay the way a finger would draw it: one new point a frame, at most
// `step` world units apart.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/replay/replay.h"
#include "game/support/result.h"

namespace nimbrel {

struct SketchStroke {
  int wait = 10;  // idle frames before the press
  std::vector<engine::Vector2> points;  // one point is a tap
  float step = 0.12f;
};

struct SolutionSketch {
  int level = 0;
  std::vector<SketchStroke> strokes;
  int tail = 30;  // idle frames after the last stroke

  Replay ToReplay(float dt = 1.0f / 60.0f) const;
};

// Screen pixels (1080 × 1920, origin bottom left) of a world point seen by the gameplay
// camera (orthographic size 5 at the origin).
engine::Vector2 WorldToScreen(engine::Vector2 world);

// {"level": 1, "tail": 30, "strokes": [{"wait": 10, "step": 0.12, "points": [[x, y], ...]}]}
Result<std::vector<SolutionSketch>> ParseSketches(std::string_view json);

}  // namespace nimbrel
