#pragma once

// The SDK layer's lines for --trace: every SDK call the game makes, every answer the SDK
// sends back, every activity call and toast. A line is only made while someone listens.

#include <fmt/format.h>

#include <string>
#include <utility>

#include "engine/core/event.h"

namespace Tolva::Utils {

class SdkTrace {
 public:
  static inline engine::ClassEvent<const std::string&> Line;

  static bool enabled() { return Line.count() > 1; }
  template <typename... A> static void Write(fmt::format_string<A...> f, A&&... a) {
    if (enabled()) Line.Raise(fmt::format(f, std::forward<A>(a)...));
  }
};

}  // namespace Tolva::Utils
