#pragma once

// Payloads of the SDK's events, shared with the ads, and the ad positions.

#include <cstdint>
#include <string>

namespace Tolva::Common {

struct FailedEventArgs {
  int32_t Code = 0;
  std::string Message;
};

// For a rewarded video, the reward the SDK names; for an exchange code, the SDK's result as
// JSON text in `Type` and an `Amount` of 0.
struct Reward {
  std::string Type;
  double Amount = 0;
};

enum class AdPosition : int32_t {
  NONE = -1,
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6,
  LeftCenter = 7,
  RightCenter = 8,
  TopCenter = 9,
  BottomCenter = 10,
};

// The value's name ("BottomRight"), or "?" for a value outside the enumeration.
const char* AdPositionName(AdPosition position);

}  // namespace Tolva::Common
