#pragma once

// The hint pictures: a level's solution drawn as a dashed pen line, in the frame of the
// level's hint (its position, rotation and scale), so that the hint object shows the
// strokes where the solution draws them. Made from the recorded solutions, never by hand.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/math.h"
#include "game/levels/level_data.h"
#include "game/replay/replay.h"
#include "game/support/result.h"

namespace nimbrel {

using Strokes = std::vector<std::vector<engine::Vector2>>;

// The strokes a replay draws, in world points, as the drawing step samples them (a tap
// draws none).
Strokes StrokesOf(const Replay& replay);

// A hint centred on the strokes, upright, at scale 1.
HintData HintOver(const Strokes& strokes);

// The picture of `strokes` for a hint placed as `hint`, as 8-bit RGBA PNG bytes. Fails with
// no strokes, and when the hint's scale would make the picture larger than 4096 pixels.
// Needs a running engine (the renderer encodes the PNG).
Result<std::vector<uint8_t>> DrawHintPicture(const Strokes& strokes, const HintData& hint);

// Where the picture of a level's hint is, under the resources: "Hints/hintN.png".
std::filesystem::path HintPictureFile(int level);

// Draws and writes the hint picture of `level`'s hint from `replay`, replacing the old one
// through a temporary file; the picture's size in pixels.
Result<engine::Vector2> WriteHintPicture(const Replay& replay, const HintData& hint, int level);

}  // namespace nimbrel
