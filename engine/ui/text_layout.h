#pragma once

// Setting text in lines. Wrapping is greedy: Latin words stay whole and break at spaces,
// Chinese characters break anywhere. Lines are byte ranges of the text, so laying out a
// label costs no copies of it.

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Font;

struct TextLine {
  size_t begin = 0, length = 0;  // bytes of the text, trailing spaces at a break left out
  float width = 0;
};

struct TextLayout {
  int fontSize = 0;
  float lineHeight = 0;
  std::vector<TextLine> lines;
  Vector2 size;  // the widest line, and the lines' total height

  std::string_view Line(std::string_view text, size_t i) const { return text.substr(lines[i].begin, lines[i].length); }
};

// Lays out `text` at `fontSize`, each paragraph wrapped at `wrapWidth` (none when <= 0).
void LayOutText(Font& font, std::string_view text, int fontSize, float wrapWidth, TextLayout& out);

// Lays out `text` at the largest size in [minSize, maxSize] at which it fits `box` (every
// line within the width, the lines within the height), or at minSize when none does.
void FitText(Font& font, std::string_view text, int minSize, int maxSize, Vector2 box, bool wrap, TextLayout& out);

}  // namespace engine
