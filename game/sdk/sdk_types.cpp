/*
 * Gives ad positions readable names. The switch lists every enumerator and has no default, so
 * compilers that check enum switches can point out a newly added one that lacks a name; a cast
 * value such as 11 falls through to "?".
 */
#include "game/sdk/sdk_types.h"

namespace Tolva::Common {

const char* AdPositionName(AdPosition position) {
  switch (position) {
    case AdPosition::NONE: return "NONE";
    case AdPosition::Top: return "Top";
    case AdPosition::Bottom: return "Bottom";
    case AdPosition::TopLeft: return "TopLeft";
    case AdPosition::TopRight: return "TopRight";
    case AdPosition::BottomLeft: return "BottomLeft";
    case AdPosition::BottomRight: return "BottomRight";
    case AdPosition::Center: return "Center";
    case AdPosition::LeftCenter: return "LeftCenter";
    case AdPosition::RightCenter: return "RightCenter";
    case AdPosition::TopCenter: return "TopCenter";
    case AdPosition::BottomCenter: return "BottomCenter";
  }
  return "?";
}

}  // namespace Tolva::Common
