#pragma once

// The SDK layer writes its --trace lines (every SDK call the game makes, every answer the SDK
// sends back, every activity call and toast) into the game's one trace.

#include "game/support/trace.h"

namespace Tolva::Utils {

using SdkTrace = nimbrel::Trace;

}  // namespace Tolva::Utils
