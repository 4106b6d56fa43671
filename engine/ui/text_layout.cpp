/*
 * Breaks UTF-8 text into measured lines and finds the font size that fits a box. LayOutText splits
 * at newlines and passes paragraphs that are too wide to WrapParagraph; both record lines through
 * AddLine. Lines are byte offsets and lengths, so a layout is meaningful only with the text it was
 * made from. FitText runs LayOutText at trial sizes into the same output.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>

#include "engine/render/font.h"

namespace engine {

namespace {
bool IsWide(char32_t c) { return c >= 0x2E80; }  // CJK and beyond: a line may break anywhere

// Needs i inside the text and moves it past the character. The lead byte gives the count of
// following bytes and the mask: E4 B8 AD keeps 4 from E4 and becomes 4E2D. A sequence cut off by
// the end of the text stops there.
char32_t DecodeAt(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  char32_t cp = c & (0x3F >> extra);
  while (extra-- > 0 && i < s.size()) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return cp;
}

// Trailing spaces are left out of the width so they do not shift aligned text. An empty range
// still adds a line, which keeps blank lines in the height.
void AddLine(Font& font, std::string_view text, size_t begin, size_t end, int size, TextLayout& out) {
  while (end > begin && text[end - 1] == ' ') --end;
  const float width = end > begin ? font.Measure(text.substr(begin, end - begin), size).x : 0;
  out.lines.push_back({begin, end - begin, width});
  out.size.x = std::max(out.size.x, width);
}

void WrapParagraph(Font& font, std::string_view text, size_t start, size_t stop, int size, float width,
                   TextLayout& out) {
  size_t lineStart = start, lineEnd = start, i = start;
  while (i < stop) {
    const size_t tokStart = i;
    const char32_t cp = DecodeAt(text, i);
    // A token is one wide character, one space or a run of other characters. The lookahead through
    // `j` leaves the character that ends the run for the next token.
    if (!IsWide(cp) && cp != ' ')
      while (i < stop) {
        size_t j = i;
        const char32_t next = DecodeAt(text, j);
        if (next == ' ' || IsWide(next)) break;
        i = j;
      }
    // Measures the whole line with the new token. The first condition gives each line at least one
    // token, so a word wider than the limit stands alone and overflows instead of looping or
    // leaving an empty line.
    if (lineEnd > lineStart && font.Measure(text.substr(lineStart, i - lineStart), size).x > width) {
      AddLine(font, text, lineStart, lineEnd, size, out);
      if (cp == ' ') {  // the space at the break is dropped
        lineStart = lineEnd = i;
        continue;
      }
      lineStart = tokStart;
    }
    lineEnd = i;
  }
  if (lineEnd > lineStart) AddLine(font, text, lineStart, lineEnd, size, out);
}
}  // namespace

void LayOutText(Font& font, std::string_view text, int fontSize, float wrapWidth, TextLayout& out) {
  out.fontSize = fontSize;
  out.lines.clear();
  out.size = {};
  out.lineHeight = fontSize > 0 ? static_cast<float>(font.LineHeight(fontSize)) : 0;
  // Empty text has no lines and zero size, but lineHeight is already set.
  if (fontSize <= 0 || text.empty()) return;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    const size_t stop = nl == std::string_view::npos ? text.size() : nl;
    if (wrapWidth > 0 && font.Measure(text.substr(start, stop - start), fontSize).x > wrapWidth)
      WrapParagraph(font, text, start, stop, fontSize, wrapWidth, out);
    else
      AddLine(font, text, start, stop, fontSize, out);
    if (nl == std::string_view::npos) break;
    // Text ending in a newline goes round once more and gets an empty last line: "a\n" makes two
    // lines.
    start = nl + 1;
  }
  out.size.y = out.lineHeight * static_cast<float>(out.lines.size());
}

void FitText(Font& font, std::string_view text, int minSize, int maxSize, Vector2 box, bool wrap, TextLayout& out) {
  minSize = std::max(1, std::min(minSize, maxSize));
  // Half a unit of slack: sizes are measured in whole pixels.
  auto fits = [&](int size) {
    LayOutText(font, text, size, wrap ? box.x : 0, out);
    return out.size.x <= box.x + 0.5f && out.size.y <= box.y + 0.5f;
  };
  // On success `out` already holds the layout at the largest size.
  if (fits(maxSize)) return;
  // Larger text needs more room, so the sizes that fit form a prefix: search it.
  int lo = minSize, hi = maxSize - 1, best = minSize;
  while (lo <= hi) {
    // For sizes 10 to 40, with 40 already ruled out, the first trial is 24, and if it fits the
    // search goes on in 25 to 39. If nothing fits, `best` stays at the minimum and the text
    // overflows.
    const int mid = (lo + hi) / 2;
    if (fits(mid)) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  // The last trial may have been a size that failed, so `out` is redone unless it already holds
  // the best one.
  if (out.fontSize != best) LayOutText(font, text, best, wrap ? box.x : 0, out);
}

}  // namespace engine
