#pragma once

// Plays a level could be won by without thinking: a tap at the centre, straight lines
// across the whole width at a quarter, half and three quarters of the screen's height, and
// a scribble from a seed of the level's own. A level won by one of them is no puzzle.

#include <string>
#include <vector>

#include "game/replay/replay.h"

namespace nimbrel {

struct BlindTry {
  std::string name;  // "tap", "line25", "line50", "line75", "scribble"
  Replay replay;
  bool straightLine = false;
};

BlindTry TapAtCentre(int level);
// A stroke from the left edge to the right edge at `heightFraction` of the screen's height.
BlindTry LineAcross(int level, float heightFraction);
// A polyline through random points of the screen; the same level always scribbles alike.
BlindTry Scribble(int level);

// All five, in the order above.
std::vector<BlindTry> BlindTries(int level);

}  // namespace nimbrel
