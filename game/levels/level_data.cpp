#include "game/levels/level_data.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/support/json_reader.h"
#include "game/support/semicolon_list.h"

namespace nimbrel {

namespace {

// Floats are stored as float in the tree: the parser reads them with strtof and the writer
// prints the shortest text that reads back to the same float, so 0.1f is written "0.1" and
// a file written here reads back bit for bit. Reading uses the sorted-map tree, which parses
// faster; writing uses the ordered one, which keeps the keys in the record's field order.
using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;
using OrderedJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                         std::int64_t, std::uint64_t, float>;

// A record is four levels deep (record, obstacle list, obstacle, vector) and a few hundred
// bytes an obstacle; these leave room for any level the editor makes.
constexpr JsonLimits kRecordLimits{.maxBytes = 1024 * 1024, .maxDepth = 8};

// What a level may hold. Finite values far beyond these abort the physics engine (a scale
// of 1e30 gives a body of infinite mass), and nothing the editor makes comes near them.
constexpr float kMaxCoordinate = 1000;  // world units, each axis of a position
constexpr float kMinScale = 0.001f, kMaxScale = 1000;
constexpr double kUnitTolerance = 1e-3;  // how far a rotation's length may be from 1
constexpr float kMaxSpeed = 1000;        // conveyor, degrees per second

bool IsBlank(std::string_view s) {
  return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Where a field sits in the record, e.g. listObstacleData[2].position.x. Kept as a chain on
// the stack and only turned into text when a field is wrong.
struct Path {
  const Path* parent = nullptr;
  std::string_view key;
  int index = -1;  // an array element of the parent when >= 0

  std::string Text() const {
    std::string head = parent ? parent->Text() : std::string();
    if (index >= 0) return head + "[" + std::to_string(index) + "]";
    return head.empty() ? std::string(key) : head + "." + std::string(key);
  }
};

// Field readers. A missing key keeps the field's default, as the editor's records always
// carry every key; a key of the wrong type makes the whole record damaged.
class FieldReader {
 public:
  std::string error;

  bool Fail(const Path* path, std::string_view what) {
    if (error.empty()) error = path ? fmt::format("\"{}\" {}", path->Text(), what) : std::string(what);
    return false;
  }

  bool Float(const Json& j, const Path& path, float& out) {
    if (j.is_number_float()) {
      out = j.get<float>();
    } else if (j.is_number_integer()) {
      out = j.is_number_unsigned() ? static_cast<float>(j.get<std::uint64_t>())
                                   : static_cast<float>(j.get<std::int64_t>());
    } else {
      return Fail(&path, "is not a number");
    }
    if (!std::isfinite(out)) return Fail(&path, "is out of range");
    return true;
  }

  bool Int(const Json& j, const Path& path, int& out) {
    if (!j.is_number_integer()) return Fail(&path, "is not an integer");
    if (j.is_number_unsigned()) {
      auto v = j.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return Fail(&path, "is out of range");
      out = static_cast<int>(v);
    } else {
      auto v = j.get<std::int64_t>();
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return Fail(&path, "is out of range");
      out = static_cast<int>(v);
    }
    return true;
  }

  // Runs `read(member, pathOfMember)` on the member `key` of object `j` when it is there.
  template <typename F>
  bool Member(const Json& j, const Path* parent, std::string_view key, F&& read) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    return read(*it, Path{parent, key});
  }

  bool Object(const Json& j, const Path& path) { return j.is_object() || Fail(&path, "is not an object"); }

  bool Vector2(const Json& j, const Path& path, engine::Vector2& out) {
    return Object(j, path) && FloatMember(j, path, "x", out.x) && FloatMember(j, path, "y", out.y);
  }

  // A world position: within kMaxCoordinate of the origin on each axis.
  bool Position(const Json& j, const Path& path, engine::Vector2& out) {
    return Vector2(j, path, out) && InRange(path, "x", out.x, 0, kMaxCoordinate) &&
           InRange(path, "y", out.y, 0, kMaxCoordinate);
  }

  // A scale whose components have magnitudes in [kMinScale, kMaxScale]; negative mirrors.
  bool Scale(const Json& j, const Path& path, engine::Vector2& out) {
    return Vector2(j, path, out) && InRange(path, "x", out.x, kMinScale, kMaxScale) &&
           InRange(path, "y", out.y, kMinScale, kMaxScale);
  }

  // A rotation within kUnitTolerance of unit length, normalised unless it already is to
  // float precision (so that a written rotation reads back bit for bit).
  bool Rotation(const Json& j, const Path& path, engine::Quaternion& out) {
    if (!(Object(j, path) && FloatMember(j, path, "x", out.x) && FloatMember(j, path, "y", out.y) &&
          FloatMember(j, path, "z", out.z) && FloatMember(j, path, "w", out.w)))
      return false;
    const double x = out.x, y = out.y, z = out.z, w = out.w;
    const double squared = x * x + y * y + z * z + w * w;
    const double length = std::sqrt(squared);
    if (!(std::fabs(length - 1) <= kUnitTolerance))
      return Fail(&path, fmt::format("is not a rotation: its length is {:.6g}, not 1", length));
    if (std::fabs(squared - 1) > 1e-6)
      out = {static_cast<float>(x / length), static_cast<float>(y / length), static_cast<float>(z / length),
             static_cast<float>(w / length)};
    return true;
  }

  bool Placement(const Json& j, const Path& path, engine::Vector2& position, engine::Quaternion& rotation,
                 engine::Vector2& scale) {
    return Member(j, &path, "position", [&](const Json& m, const Path& p) { return Position(m, p, position); }) &&
           Member(j, &path, "rotation", [&](const Json& m, const Path& p) { return Rotation(m, p, rotation); }) &&
           Member(j, &path, "scale", [&](const Json& m, const Path& p) { return Scale(m, p, scale); });
  }

  bool Obstacle(const Json& j, const Path& path, ObstacleData& out) {
    return Object(j, path) &&
           Member(j, &path, "id", [&](const Json& m, const Path& p) {
             if (!m.is_string()) return Fail(&p, "is not a string");
             out.id = m.get<std::string>();
             return true;
           }) &&
           Placement(j, path, out.position, out.rotation, out.scale) &&
           Member(j, &path, "rotateDirection", [&](const Json& m, const Path& p) {
             int v = 0;
             if (!Int(m, p, v)) return false;
             if (v != static_cast<int>(RotateDirection::Right) && v != static_cast<int>(RotateDirection::Left))
               return Fail(&p, "is neither 0 (Right) nor 1 (Left)");
             out.rotateDirection = static_cast<RotateDirection>(v);
             return true;
           }) &&
           Member(j, &path, "rotatingSpeed", [&](const Json& m, const Path& p) {
             return Float(m, p, out.rotatingSpeed) && InRange(p, out.rotatingSpeed, 0, kMaxSpeed);
           });
  }

  bool Level(const Json& j, LevelData& out) {
    if (!j.is_object()) return Fail(nullptr, "not a JSON object");
    return Member(j, nullptr, "levelNumber", [&](const Json& m, const Path& p) { return Int(m, p, out.levelNumber); }) &&
           Member(j, nullptr, "pinkBallPosition", [&](const Json& m, const Path& p) { return Position(m, p, out.pinkBallPosition); }) &&
           Member(j, nullptr, "blueBallPosition", [&](const Json& m, const Path& p) { return Position(m, p, out.blueBallPosition); }) &&
           Member(j, nullptr, "hintData", [&](const Json& m, const Path& p) {
             HintData& h = out.hintData;
             return Object(m, p) && Placement(m, p, h.position, h.rotation, h.scale);
           }) &&
           Member(j, nullptr, "listObstacleData", [&](const Json& m, const Path& p) {
             if (!m.is_array()) return Fail(&p, "is not an array");
             out.listObstacleData.reserve(m.size());
             for (size_t i = 0; i < m.size(); ++i)
               if (!Obstacle(m[i], Path{&p, {}, static_cast<int>(i)}, out.listObstacleData.emplace_back())) return false;
             return true;
           });
  }

 private:
  bool FloatMember(const Json& j, const Path& path, std::string_view key, float& out) {
    return Member(j, &path, key, [&](const Json& m, const Path& p) { return Float(m, p, out); });
  }

  // Whether |v| lies in [lo, hi]; the path names the field.
  bool InRange(const Path& path, float v, float lo, float hi) {
    const float magnitude = std::fabs(v);
    if (magnitude >= lo && magnitude <= hi) return true;
    return Fail(&path, lo > 0 ? fmt::format("is out of range: {} (its magnitude must lie between {} and {})", v, lo, hi)
                              : fmt::format("is out of range: {} (at most {} either way)", v, hi));
  }
  bool InRange(const Path& parent, std::string_view key, float v, float lo, float hi) {
    return InRange(Path{&parent, key}, v, lo, hi);
  }
};

OrderedJson Vec(engine::Vector2 v) {
  OrderedJson j = OrderedJson::object();
  j["x"] = v.x;
  j["y"] = v.y;
  return j;
}

OrderedJson Quat(engine::Quaternion q) {
  OrderedJson j = OrderedJson::object();
  j["x"] = q.x;
  j["y"] = q.y;
  j["z"] = q.z;
  j["w"] = q.w;
  return j;
}

}  // namespace

namespace LevelRecords {

std::vector<LevelPiece> Split(std::string_view text) {
  std::vector<LevelPiece> pieces;
  if (IsBlank(text)) return pieces;
  for (std::string_view piece : SplitSemicolons(text))
    pieces.push_back({piece, pieces.size(), static_cast<size_t>(piece.data() - text.data())});
  return pieces;
}

Result<LevelData> Parse(std::string_view piece) {
  if (IsBlank(piece)) return Fail("empty");
  auto j = ReadJson<Json>(piece, kRecordLimits);
  if (!j) return Fail(j.error());
  FieldReader reader;
  LevelData level;
  if (!reader.Level(*j, level)) return Fail(reader.error);
  return level;
}

Result<LevelData> ParsePiece(const LevelPiece& piece) {
  auto level = Parse(piece.text);
  if (!level)
    engine::Debug::LogError("LevelsData: record {} (at offset {}) skipped: {}", piece.index + 1,
                            piece.offset, level.error());
  return level;
}

std::optional<LevelData> Find(std::string_view text, int levelNumber,
                              const std::function<void(const LevelPiece&)>& onParse) {
  for (const LevelPiece& piece : Split(text)) {
    if (onParse) onParse(piece);
    auto level = ParsePiece(piece);
    if (level && level->levelNumber == levelNumber) return std::move(*level);
  }
  return std::nullopt;
}

std::vector<LevelData> ReadAll(std::string_view text) {
  std::vector<LevelData> levels;
  for (const LevelPiece& piece : Split(text))
    if (auto level = ParsePiece(piece)) levels.push_back(std::move(*level));
  return levels;
}

Result<std::string> ToJson(const LevelData& level) {
  for (const ObstacleData& o : level.listObstacleData)
    if (o.id.find(';') != std::string::npos)
      return Fail(fmt::format("level {}: the obstacle id \"{}\" holds ';', which separates the records",
                              level.levelNumber, o.id));

  OrderedJson hint = OrderedJson::object();
  hint["position"] = Vec(level.hintData.position);
  hint["rotation"] = Quat(level.hintData.rotation);
  hint["scale"] = Vec(level.hintData.scale);

  OrderedJson obstacles = OrderedJson::array();
  for (const ObstacleData& o : level.listObstacleData) {
    OrderedJson j = OrderedJson::object();
    j["id"] = o.id;
    j["position"] = Vec(o.position);
    j["rotation"] = Quat(o.rotation);
    j["scale"] = Vec(o.scale);
    j["rotateDirection"] = static_cast<int>(o.rotateDirection);
    j["rotatingSpeed"] = o.rotatingSpeed;
    obstacles.push_back(std::move(j));
  }

  OrderedJson j = OrderedJson::object();
  j["levelNumber"] = level.levelNumber;
  j["pinkBallPosition"] = Vec(level.pinkBallPosition);
  j["blueBallPosition"] = Vec(level.blueBallPosition);
  j["hintData"] = std::move(hint);
  j["listObstacleData"] = std::move(obstacles);
  // An id with broken UTF-8 is written with replacement characters rather than throwing.
  return j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

Result<std::string> ToText(const std::vector<LevelData>& levels) {
  std::string text;
  for (size_t i = 0; i < levels.size(); ++i) {
    auto line = ToJson(levels[i]);
    if (!line) return line;
    if (i) text += ";\n";
    text += *line;
  }
  return text;
}

}  // namespace LevelRecords

}  // namespace nimbrel
