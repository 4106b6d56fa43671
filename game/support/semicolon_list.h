#pragma once

// The stored lists of the game ("LevelsSolved", the levels text) keep their pieces apart
// with ';'. Every reader cuts them here, so they all agree on empty pieces and the ends.

#include <string_view>
#include <vector>

namespace nimbrel {

// Every piece between the separators, empty ones included: "" gives one empty piece, "a;"
// gives "a" and "". The pieces point into `text`.
inline std::vector<std::string_view> SplitSemicolons(std::string_view text) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(';', start);
    pieces.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

}  // namespace nimbrel
