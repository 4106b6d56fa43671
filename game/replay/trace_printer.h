#pragma once

// The --trace lines: every game event (states, strokes, the end, balances, the end picture)
// and every line of the game's trace (scene loads, dialogs, the offline reward, SDK calls,
// toasts), while it lives, each as "frame N: <event>".

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "engine/core/event.h"

namespace nimbrel {

class TracePrinter {
 public:
  // `frame` gives the number each line starts with; none prints when `out` is null.
  TracePrinter(std::FILE* out, std::function<int64_t()> frame);
  TracePrinter(const TracePrinter&) = delete;
  TracePrinter& operator=(const TracePrinter&) = delete;

  template <typename... A> void Line(const char* fmt, A... args) {
    if (!out_) return;
    std::fprintf(out_, "frame %lld: ", static_cast<long long>(frame_()));
    std::fprintf(out_, fmt, args...);
    std::fputc('\n', out_);
  }
  void Line(const char* text) { Line("%s", text); }

 private:
  std::FILE* out_;
  std::function<int64_t()> frame_;
  std::vector<engine::Subscription> subs_;
};

}  // namespace nimbrel
