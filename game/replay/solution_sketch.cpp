#include "game/replay/solution_sketch.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "game/version.h"

namespace nimbrel {

using engine::Vector2;

Vector2 WorldToScreen(Vector2 w) {
  constexpr float kPixelsPerUnit = 1920.0f / 10.0f;
  return {540.0f + w.x * kPixelsPerUnit, 960.0f + w.y * kPixelsPerUnit};
}

Replay SolutionSketch::ToReplay(float dt) const {
  Replay r;
  r.level = level;
  r.dt = dt;
  r.gameVersion = GameVersion();
  Vector2 last = WorldToScreen({0, 0});
  auto idle = [&](int n) {
    for (int i = 0; i < n; ++i) r.frames.push_back({0, last});
  };
  for (const SketchStroke& s : strokes) {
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
      const int n = std::max(1, static_cast<int>(std::ceil(len / std::max(0.01f, s.step))));
      for (int k = 1; k <= n; ++k) {
        last = WorldToScreen(Vector2::Lerp(from, to, static_cast<float>(k) / n));
        r.frames.push_back({ReplayFrame::kHeld, last});
      }
      from = to;
    }
    r.frames.push_back({ReplayFrame::kReleased, last});
  }
  idle(tail);
  return r;
}

std::optional<std::vector<SolutionSketch>> ParseSketches(std::string_view json, std::string* error) {
  auto j = nlohmann::json::parse(json, nullptr, false);
  auto fail = [&](const std::string& why) -> std::optional<std::vector<SolutionSketch>> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (j.is_discarded() || !j.is_array()) return fail("the sketches are not a JSON array");
  std::vector<SolutionSketch> out;
  for (const auto& e : j) {
    if (!e.is_object() || !e.contains("level") || !e["level"].is_number_integer())
      return fail("a sketch without an integer \"level\"");
    SolutionSketch s;
    s.level = e["level"].get<int>();
    s.tail = e.value("tail", 30);
    for (const auto& st : e.value("strokes", nlohmann::json::array())) {
      SketchStroke stroke;
      stroke.wait = st.value("wait", 10);
      stroke.step = st.value("step", 0.12f);
      for (const auto& p : st.value("points", nlohmann::json::array())) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
          return fail("level " + std::to_string(s.level) + ": a point is not [x, y]");
        stroke.points.push_back({p[0].get<float>(), p[1].get<float>()});
      }
      s.strokes.push_back(std::move(stroke));
    }
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace nimbrel
