#pragma once

// Level records and the levels text "Json/LevelsData": JSON objects separated by ';', one
// record per level, written by the level editor as one compact line each.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/support/result.h"

namespace nimbrel {

enum class RotateDirection : int { Right = 0, Left = 1 };

struct HintData {
  engine::Vector2 position;
  engine::Quaternion rotation;
  engine::Vector2 scale = engine::Vector2::one();

  bool operator==(const HintData&) const = default;
};

struct ObstacleData {
  std::string id;
  engine::Vector2 position;
  engine::Quaternion rotation;
  engine::Vector2 scale = engine::Vector2::one();
  RotateDirection rotateDirection = RotateDirection::Right;
  float rotatingSpeed = 0;

  bool operator==(const ObstacleData&) const = default;
};

struct LevelData {
  int levelNumber = 0;
  engine::Vector2 pinkBallPosition;
  engine::Vector2 blueBallPosition;
  HintData hintData;
  std::vector<ObstacleData> listObstacleData;

  bool operator==(const LevelData&) const = default;
};

// One ';'-separated piece of the levels text. `index` counts from 0 in text order, `offset`
// is the character position of the piece's first character in the whole text.
struct LevelPiece {
  std::string_view text;
  size_t index = 0;
  size_t offset = 0;
};

namespace LevelRecords {

// Every piece of the text, empty ones included; the count of pieces is the count of levels.
std::vector<LevelPiece> Split(std::string_view text);

// Parses one record. A piece that is empty, not a JSON object, holds a field of the wrong
// type or a value out of range fails with the reason (no log line). The ranges: each axis
// of a position within 1000 units of 0; each scale component of magnitude 0.001 to 1000
// (negative mirrors); a rotation of length 1 within 1e-3, normalised; a conveyor speed of
// at most 1000 either way.
Result<LevelData> Parse(std::string_view piece);

// Parses a piece and logs one error line naming its position when it is empty or damaged.
Result<LevelData> ParsePiece(const LevelPiece& piece);

// The first record, in text order, whose levelNumber is `levelNumber`. Pieces after it are
// not parsed; damaged pieces before it are logged and skipped. `onParse` hears every piece
// that was parsed, in order.
std::optional<LevelData> Find(std::string_view text, int levelNumber,
                              const std::function<void(const LevelPiece&)>& onParse = {});

// Every record that parses, in text order; damaged and empty pieces are logged and skipped.
std::vector<LevelData> ReadAll(std::string_view text);

// The record as one line of compact JSON, keys in the record's field order. Floats are
// written in their shortest form that reads back to the same float. An obstacle id holding
// ';' is refused: it would cut the record in two.
Result<std::string> ToJson(const LevelData& level);

// The records as one levels text, one line each; fails as ToJson does.
Result<std::string> ToText(const std::vector<LevelData>& levels);

}  // namespace LevelRecords

}  // namespace nimbrel
