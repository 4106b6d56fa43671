#pragma once

// The game's lines for --trace: scene loads, dialogs, the offline reward, SDK calls and their
// answers, toasts. Any part of the game writes here; the program prints each line with its
// frame number. A line is only made while someone listens.

#include <fmt/format.h>

#include <string>
#include <utility>

#include "engine/core/event.h"

namespace nimbrel {

class Trace {
 public:
  static inline engine::ClassEvent<const std::string&> Line;

  static bool enabled() { return Line.count() > 1; }
  template <typename... A> static void Write(fmt::format_string<A...> f, A&&... a) {
    if (enabled()) Line.Raise(fmt::format(f, std::forward<A>(a)...));
  }
};

}  // namespace nimbrel
