#pragma once

// The levels of the game, from the resource "Json/LevelsData": read and parsed on first use
// and kept, so starting a play or showing a hint costs no parse. Whatever writes the levels
// file goes through Write, or calls Invalidate after writing it another way.

#include <filesystem>
#include <string>
#include <vector>

#include "game/levels/level_data.h"
#include "game/support/result.h"

namespace nimbrel::LevelsResource {

inline constexpr const char* kPath = "Json/LevelsData";

// The resource's text; empty (with the resource's error line) when it is missing.
std::string LoadText();

// Every record that parses, in text order. Damaged pieces are logged once, when the text is
// read. Read again after Invalidate or when the resources root has changed.
const std::vector<LevelData>& Levels();

// The first record numbered `levelNumber`, or null. Valid until the next Invalidate.
const LevelData* Find(int levelNumber);

// Drops the kept records; the next use reads the file again.
void Invalidate();

// The levels file of the current resources root.
std::filesystem::path File();

// Writes `levels` as the levels text to `file` through a temporary file renamed into place,
// then drops the kept records. Nothing is written when a record cannot be written.
Result<void> Write(const std::filesystem::path& file, const std::vector<LevelData>& levels);

}  // namespace nimbrel::LevelsResource
