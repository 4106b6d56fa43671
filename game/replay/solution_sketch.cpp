/*
 * Reads sketches from JSON and expands each into the frames of a level replay. ParseSketches
 * checks every value's type before reading it and gives up on the whole text at the first bad one,
 * naming the level once it is known. ToReplay then walks the strokes in order, and the last screen
 * position carries over from one stroke into the next pause.
 */
#include "game/replay/solution_sketch.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "game/support/json_reader.h"
#include "game/version.h"

namespace nimbrel {

using engine::Vector2;

Vector2 WorldToScreen(Vector2 w) {
  // 192 pixels a unit from the centre of the screen: world (1, -2) becomes (732, 576).
  constexpr float kPixelsPerUnit = 1920.0f / 10.0f;
  return {540.0f + w.x * kPixelsPerUnit, 960.0f + w.y * kPixelsPerUnit};
}

Replay SolutionSketch::ToReplay(float dt) const {
  Replay r;
  r.level = level;
  r.dt = dt;
  r.gameVersion = GameVersion();
  Vector2 last = WorldToScreen({0, 0});
  // Captures `last` by reference, so a pause repeats wherever the pointer stopped; before the
  // first stroke that is the screen centre.
  auto idle = [&](int n) {
    for (int i = 0; i < n; ++i) r.frames.push_back({0, last});
  };
  for (const SketchStroke& s : strokes) {
    // A stroke without points adds no frames at all, not even its wait.
    if (s.points.empty()) continue;
    idle(s.wait);
    last = WorldToScreen(s.points.front());
    r.frames.push_back({ReplayFrame::kPressed | ReplayFrame::kHeld, last});
    Vector2 from = s.points.front();
    // The press takes no point; the first held frame at the same place takes the first.
    r.frames.push_back({ReplayFrame::kHeld, last});
    for (size_t i = 1; i < s.points.size(); ++i) {
      const Vector2 to = s.points[i];
      const float len = (to - from).Magnitude();
      // A segment 1 unit long at step 0.12 gives ceil(8.33) = 9 frames about 0.111 apart. The 0.01
      // floor keeps a zero or negative step from dividing by zero, and the minimum of 1 gives a
      // repeated point a frame of its own.
      const int n = std::max(1, static_cast<int>(std::ceil(len / std::max(0.01f, s.step))));
      for (int k = 1; k <= n; ++k) {
        last = WorldToScreen(Vector2::Lerp(from, to, static_cast<float>(k) / n));
        r.frames.push_back({ReplayFrame::kHeld, last});
      }
      from = to;
    }
    // The release repeats the last held position, so it adds no movement.
    r.frames.push_back({ReplayFrame::kReleased, last});
  }
  idle(tail);
  return r;
}

namespace {

// The member `key` of `j` when it is there and of the type `T` asks for; `fallback` when it
// is absent. False when it is there with another type (nlohmann's value() would throw).
template <typename T>
bool Member(const nlohmann::json& j, const char* key, T fallback, T& out) {
  auto it = j.find(key);
  if (it == j.end()) {
    out = fallback;
    return true;
  }
  if constexpr (std::is_integral_v<T>) {
    // A whole number written as 10.0 is refused here, since JSON reads it as a float; the
    // floating-point branch below takes both kinds.
    if (!it->is_number_integer()) return false;
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!it->is_number()) return false;
  } else {
    if (!it->is_array()) return false;
  }
  out = it->template get<T>();
  return true;
}

}  // namespace

Result<std::vector<SolutionSketch>> ParseSketches(std::string_view json) {
  auto parsed = ReadJson(json, {.maxBytes = 16 * 1024 * 1024, .maxDepth = 8});
  if (!parsed) return Fail("the sketches are " + parsed.error());
  const nlohmann::json& j = *parsed;
  if (!j.is_array()) return Fail("the sketches are not a JSON array");
  std::vector<SolutionSketch> out;
  for (const auto& e : j) {
    // The tests run left to right: operator[] on a const object needs the key to exist, so
    // contains must come before it.
    if (!e.is_object() || !e.contains("level") || !e["level"].is_number_integer())
      return Fail("a sketch without an integer \"level\"");
    SolutionSketch s;
    s.level = e["level"].get<int>();
    const std::string where = "level " + std::to_string(s.level) + ": ";
    nlohmann::json strokes;
    if (!Member(e, "tail", 30, s.tail) || !Member(e, "strokes", nlohmann::json::array(), strokes))
      return Fail(where + "\"tail\" is not an integer or \"strokes\" not an array");
    for (const auto& st : strokes) {
      SketchStroke stroke;
      nlohmann::json points;
      if (!st.is_object() || !Member(st, "wait", 10, stroke.wait) || !Member(st, "step", 0.12f, stroke.step) ||
          !Member(st, "points", nlohmann::json::array(), points))
        return Fail(where + "a stroke is not {\"wait\": int, \"step\": number, \"points\": [...]}");
      for (const auto& p : points) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
          return Fail(where + "a point is not [x, y]");
        stroke.points.push_back({p[0].get<float>(), p[1].get<float>()});
      }
      s.strokes.push_back(std::move(stroke));
    }
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace nimbrel
