#include "engine/render/picture_header.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Bounds on an SVG's numbers: with them, no coordinate leaves float's range once scaled to
// the canvas (at most 8192 / 0.001 times).
constexpr double kMaxSvgNumber = 1e6;
constexpr double kMinViewBox = 1e-3;

const char* Name(PictureFormat f) { return f == PictureFormat::Png ? "PNG" : "SVG"; }

bool CheckSize(PictureFormat format, double width, double height, const PictureLimits& limits,
               PictureHeader& header, std::string& reason) {
  if (!(width >= 1 && height >= 1)) {
    reason = fmt::format("the {} has no size ({} × {} pixels)", Name(format), width, height);
    return false;
  }
  const int64_t pixels = format == PictureFormat::Svg ? std::min(limits.maxPixels, limits.maxSvgPixels) : limits.maxPixels;
  if (width > limits.maxSide || height > limits.maxSide || width * height > static_cast<double>(pixels)) {
    reason = fmt::format("the {} is {} × {} pixels, over the limit of {} a side and {} in all", Name(format),
                         width, height, limits.maxSide, pixels);
    return false;
  }
  header = {format, static_cast<int>(width), static_cast<int>(height)};
  return true;
}

uint32_t BigEndian(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

bool ReadPng(std::span<const uint8_t> b, const PictureLimits& limits, PictureHeader& header, std::string& reason) {
  // The signature, then the IHDR chunk: its length (13), its type, width and height.
  if (b.size() < 24 || BigEndian(&b[8]) != 13 || std::string_view(reinterpret_cast<const char*>(&b[12]), 4) != "IHDR") {
    reason = "the PNG has no header (IHDR) at its start";
    return false;
  }
  return CheckSize(PictureFormat::Png, BigEndian(&b[16]), BigEndian(&b[20]), limits, header, reason);
}

// White space as the SVG loader counts it.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A number at the start of `s` (after white space), and where it ends.
std::optional<double> Number(std::string_view s, size_t& end) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  if (i < s.size() && s[i] == '+') ++i;
  double v = 0;
  auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v);
  if (ec == std::errc::invalid_argument) return std::nullopt;
  end = static_cast<size_t>(ptr - s.data());
  // Beyond double's range: as large as it gets (the loader reads it as infinite).
  return ec == std::errc::result_out_of_range ? HUGE_VAL : v;
}

// The start tags named "svg", cut as the SVG loader's own XML reader cuts them: a tag runs
// from '<' to the next '>', quotes or not, and one starting with '?' or '!' (a declaration
// or a comment) is skipped. `count` is how many there are; the text of the first is
// returned (between the name and the '>').
std::optional<std::string_view> SvgTag(std::string_view text, int& count) {
  std::optional<std::string_view> first;
  count = 0;
  for (size_t open = text.find('<'); open != std::string_view::npos; open = text.find('<', open + 1)) {
    const size_t close = text.find('>', open);
    if (close == std::string_view::npos) break;
    std::string_view tag = text.substr(open + 1, close - open - 1);
    while (!tag.empty() && IsSpace(tag.front())) tag.remove_prefix(1);
    // The loader's element name runs to white space, so "<svg/>" is not an <svg>.
    if (tag.substr(0, 3) == "svg" && (tag.size() == 3 || IsSpace(tag[3]))) {
      if (!first) first = tag.substr(3);
      ++count;
    }
    open = close;
  }
  return first;
}

struct Attribute {
  std::string_view name, value;
};

// A tag's attributes, read as the SVG loader reads them: a name runs to white space or '=',
// its value is whatever lies between the next pair of equal quotes, '/' ends the list.
std::vector<Attribute> Attributes(std::string_view tag) {
  constexpr size_t kMaxAttributes = 127;  // the loader reads no more
  std::vector<Attribute> out;
  size_t i = 0;
  while (out.size() < kMaxAttributes) {
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size() || tag[i] == '/') break;
    const size_t start = i;
    while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '=') ++i;
    const std::string_view name = tag.substr(start, i - start);
    if (i < tag.size()) ++i;
    while (i < tag.size() && tag[i] != '"' && tag[i] != '\'') ++i;
    if (i >= tag.size()) break;
    const char quote = tag[i++];
    const size_t close = std::min(tag.find(quote, i), tag.size());
    out.push_back({name, tag.substr(i, close - i)});
    i = close + 1;
  }
  return out;
}

// A number of the root's size as the SVG loader reads it: an optional sign, digits, a
// fraction and an exponent (an 'e' not starting "em" or "ex"), of which it keeps the first
// 63 characters; what it cannot read is 0. `end` is where it stopped.
double LoaderNumber(std::string_view s, size_t& end) {
  size_t i = 0;
  auto digits = [&] {
    while (i < s.size() && IsDigit(s[i])) ++i;
  };
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    digits();
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E') && !(i + 1 < s.size() && (s[i + 1] == 'm' || s[i + 1] == 'x'))) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    digits();
  }
  end = i;
  std::string_view kept = s.substr(0, std::min<size_t>(i, 63));
  if (!kept.empty() && kept.front() == '+') kept.remove_prefix(1);
  double v = 0;
  const auto [ptr, ec] = std::from_chars(kept.data(), kept.data() + kept.size(), v);
  if (ec == std::errc::result_out_of_range) return HUGE_VAL;
  return ec == std::errc() ? v : 0;
}

// The root's width or height in pixels at 96 dots an inch, as the loader reads it: the
// unit is the two characters after the number, '%' counts as 0 (it has nothing to be a
// part of), and 0 means "not given". Sizes in em or ex are not taken, as the loader's em
// follows a font size the root may set.
std::optional<double> Length(std::string_view v) {
  size_t end = 0;
  const double n = LoaderNumber(v, end);
  const std::string_view unit = v.substr(end, 2);
  struct Unit {
    std::string_view name;
    double px;
  };
  static constexpr Unit kUnits[] = {{"px", 1},        {"pt", 96.0 / 72}, {"pc", 16}, {"mm", 96 / 25.4},
                                    {"cm", 96 / 2.54}, {"in", 96}};
  for (const Unit& u : kUnits)
    if (unit == u.name) return n * u.px;
  if (unit == "em" || unit == "ex") return std::nullopt;
  if (!unit.empty() && unit.front() == '%') return 0;
  return n;
}

struct Work {
  int64_t numbers = 0;
  double largest = 0;   // magnitude of the largest number
  double shortest = 0;  // the shortest dash pattern in use, 0 when nothing is dashed
};

// Counts every number in the text (an upper bound on the points of its paths) and finds
// the shortest dash pattern. Colours (#rrggbb) are not numbers.
Work MeasureWork(std::string_view text, double canvas) {
  Work w;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '#') {
      for (++i; i < text.size() && IsAlnum(text[i]);) ++i;
    } else if (IsDigit(c) || (c == '.' && i + 1 < text.size() && IsDigit(text[i + 1]))) {
      size_t end = 0;
      const auto v = Number(text.substr(i), end);
      ++w.numbers;
      if (v) w.largest = std::max(w.largest, std::fabs(*v));
      i += std::max<size_t>(end, 1);
    } else {
      ++i;
    }
  }
  // A dash pattern's length is the sum of its entries; the renderer draws none whose sum is
  // (nearly) zero. Units other than '%' make an entry longer, never shorter.
  for (size_t at = text.find("dasharray"); at != std::string_view::npos; at = text.find("dasharray", at + 1)) {
    size_t i = at + 9;
    while (i < text.size() && (IsSpace(text[i]) || text[i] == '=' || text[i] == ':' || text[i] == '"' || text[i] == '\''))
      ++i;
    double sum = 0;
    for (;;) {
      size_t end = 0;
      const auto v = Number(text.substr(i), end);
      if (!v) break;
      i += end;
      double entry = std::fabs(*v);
      if (i < text.size() && text[i] == '%') {
        entry = entry / 100 * canvas;
        ++i;
      }
      while (i < text.size() && IsAlnum(text[i]) && !IsDigit(text[i])) ++i;  // a unit
      while (i < text.size() && (text[i] == ',' || IsSpace(text[i]))) ++i;
      sum += entry;
    }
    if (sum > 1e-6 && (w.shortest == 0 || sum < w.shortest)) w.shortest = sum;
  }
  return w;
}

bool ReadSvg(std::string_view text, const PictureLimits& limits, PictureHeader& header, std::string& reason) {
  if (text.size() > limits.maxSvgBytes) {
    reason = fmt::format("the SVG is {} bytes long, over the limit of {}", text.size(), limits.maxSvgBytes);
    return false;
  }
  // The loader reads the text up to its first NUL byte only.
  if (text.find('\0') != std::string_view::npos) {
    reason = "the SVG holds a NUL byte";
    return false;
  }
  int roots = 0;
  const auto found = SvgTag(text, roots);
  if (!found) {
    reason = "the SVG has no <svg> element";
    return false;
  }
  // Every <svg> element sets the canvas size again, so only one is taken.
  if (roots > 1) {
    reason = "the SVG holds more than one <svg> element";
    return false;
  }
  // Where the root's size is written in a way the loader could read otherwise (twice, or a
  // viewBox it stops reading in the middle of), the file is refused rather than guessed at.
  std::optional<std::string_view> widthText, heightText, boxText;
  for (const Attribute& a : Attributes(*found)) {
    auto* slot = a.name == "width" ? &widthText : a.name == "height" ? &heightText : a.name == "viewBox" ? &boxText : nullptr;
    if (!slot) continue;
    if (*slot) {
      reason = fmt::format("the SVG's <svg> element gives its {} twice", a.name);
      return false;
    }
    *slot = a.value;
  }

  double boxWidth = 0, boxHeight = 0;
  if (boxText) {
    // Four numbers apart by white space, commas and '%'; the loader stops reading the
    // root's attributes altogether when the text ends before the fourth.
    double v[4] = {};
    std::string_view rest = *boxText;
    for (int k = 0; k < 4; ++k) {
      size_t end = 0;
      v[k] = LoaderNumber(rest, end);
      rest.remove_prefix(end);
      while (!rest.empty() && (IsSpace(rest.front()) || rest.front() == ',' || rest.front() == '%')) rest.remove_prefix(1);
      if (k < 3 && rest.empty()) {
        reason = "the SVG's viewBox is not four numbers";
        return false;
      }
    }
    boxWidth = v[2];
    boxHeight = v[3];
    // A tiny box stretched over the canvas multiplies every coordinate past float's range.
    if (boxWidth != 0 && boxHeight != 0 && !(std::fabs(boxWidth) >= kMinViewBox && std::fabs(boxHeight) >= kMinViewBox)) {
      reason = fmt::format("the SVG's viewBox of {} × {} is too small", boxWidth, boxHeight);
      return false;
    }
  }
  std::optional<double> width, height;
  for (auto [text, out] : {std::pair{widthText, &width}, std::pair{heightText, &height}}) {
    if (!text) continue;
    *out = Length(*text);
    if (!*out) {
      reason = "the SVG gives its size in em or ex";
      return false;
    }
    if (**out == 0) out->reset();
  }
  // As the loader does, a side not given is the viewBox's.
  if (!width && boxWidth > 0) width = boxWidth;
  if (!height && boxHeight > 0) height = boxHeight;
  if (!width || !height) {
    reason = "the SVG gives no size (width and height, or a viewBox)";
    return false;
  }
  if (!CheckSize(PictureFormat::Svg, std::floor(*width), std::floor(*height), limits, header, reason)) return false;

  const Work work = MeasureWork(text, std::max(*width, *height));
  if (work.numbers > limits.maxSvgNumbers) {
    reason = fmt::format("the SVG holds {} numbers, over the limit of {}", work.numbers, limits.maxSvgNumbers);
    return false;
  }
  if (!(work.largest <= kMaxSvgNumber)) {
    reason = fmt::format("the SVG holds the number {}, larger than any drawing needs", work.largest);
    return false;
  }
  // No path is longer than all its numbers at their largest (8 allows for curves, circles
  // and stretching transforms), and each dash pattern along it is one dash or more.
  if (work.shortest > 0) {
    const double dashes = 8.0 * static_cast<double>(work.numbers) * work.largest / work.shortest;
    if (dashes > static_cast<double>(limits.maxSvgDashes)) {
      reason = fmt::format("the SVG's dash pattern of {} is too short for its paths (up to {:.3g} dashes)",
                           work.shortest, dashes);
      return false;
    }
  }
  return true;
}

}  // namespace

bool ReadPictureHeader(std::span<const uint8_t> bytes, const PictureLimits& limits, PictureHeader& header,
                       std::string& reason) {
  if (bytes.empty()) {
    reason = "no bytes";
    return false;
  }
  if (bytes.size() > limits.maxBytes) {
    reason = fmt::format("{} bytes, over the limit of {} for a picture", bytes.size(), limits.maxBytes);
    return false;
  }
  if (bytes.size() >= 8 && std::equal(kPngSignature, kPngSignature + 8, bytes.begin()))
    return ReadPng(bytes, limits, header, reason);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // As SDL_image does, "<svg" in the first 4 KB makes the file an SVG.
  if (text.substr(0, 4096).find("<svg") != std::string_view::npos) return ReadSvg(text, limits, header, reason);
  reason = "neither a PNG nor an SVG picture";
  return false;
}

}  // namespace engine
