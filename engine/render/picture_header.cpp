#include "engine/render/picture_header.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include <fmt/format.h>

namespace engine {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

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

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A number at the start of `s` (after white space), and where it ends.
std::optional<double> Number(std::string_view s, size_t& end) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  if (i < s.size() && s[i] == '+') ++i;
  double v = 0;
  auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v);
  if (ec != std::errc()) return std::nullopt;
  end = static_cast<size_t>(ptr - s.data());
  return v;
}

// Where the start tag `<name` (followed by white space, '/' or '>') is, from `from` on.
size_t FindTag(std::string_view text, std::string_view name, size_t from) {
  for (size_t at = text.find(name, from); at != std::string_view::npos; at = text.find(name, at + 1)) {
    const size_t after = at + name.size();
    if (after < text.size() && (IsSpace(text[after]) || text[after] == '/' || text[after] == '>')) return at;
  }
  return std::string_view::npos;
}

// The value of attribute `name` within the start tag `tag`, if it is there.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
  size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && !IsAlnum(tag[i])) ++i;
    const size_t start = i;
    while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '=') ++i;
    const std::string_view key = tag.substr(start, i - start);
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
    const char quote = tag[i++];
    const size_t close = tag.find(quote, i);
    if (close == std::string_view::npos) return std::nullopt;
    if (key == name) return tag.substr(i, close - i);
    i = close + 1;
  }
  return std::nullopt;
}

// A length as the SVG renderer takes it, in pixels at 96 dots an inch; '%' is of `whole`.
std::optional<double> Length(std::string_view v, double whole) {
  size_t end = 0;
  const auto n = Number(v, end);
  if (!n) return std::nullopt;
  const std::string_view unit = v.substr(end, v.find_first_of(" \t\r\n", end) - end);
  struct Unit {
    std::string_view name;
    double px;
  };
  static constexpr Unit kUnits[] = {{"", 1},        {"px", 1},         {"pt", 96.0 / 72}, {"pc", 16},
                                    {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96},        {"em", 12},
                                    {"ex", 6}};
  for (const Unit& u : kUnits)
    if (unit == u.name) return *n * u.px;
  if (unit == "%") return *n / 100 * whole;
  return std::nullopt;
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
  const size_t root = FindTag(text, "<svg", 0);
  // Every <svg> element sets the canvas size again, so only one is taken.
  if (FindTag(text, "<svg", root + 4) != std::string_view::npos) {
    reason = "the SVG holds more than one <svg> element";
    return false;
  }
  size_t close = root;
  for (char quote = 0; ++close < text.size();) {
    const char c = text[close];
    if (quote) quote = c == quote ? 0 : quote;
    else if (c == '"' || c == '\'') quote = c;
    else if (c == '>') break;
  }
  if (close >= text.size()) {
    reason = "the SVG's <svg> element is not closed";
    return false;
  }
  const std::string_view tag = text.substr(root + 4, close - root - 4);

  double boxWidth = 0, boxHeight = 0;
  if (auto box = Attribute(tag, "viewBox")) {
    double v[4] = {};
    size_t at = 0;
    for (double& x : v) {
      while (at < box->size() && (*box)[at] == ',') ++at;
      size_t end = 0;
      const auto n = Number(box->substr(at), end);
      if (!n) break;
      x = *n;
      at += end;
      while (at < box->size() && (IsSpace((*box)[at]) || (*box)[at] == ',')) ++at;
    }
    boxWidth = v[2];
    boxHeight = v[3];
  }
  const auto widthText = Attribute(tag, "width"), heightText = Attribute(tag, "height");
  std::optional<double> width = widthText ? Length(*widthText, boxWidth) : std::nullopt;
  std::optional<double> height = heightText ? Length(*heightText, boxHeight) : std::nullopt;
  const bool box = boxWidth > 0 && boxHeight > 0;
  if (width && !height && box) height = *width * boxHeight / boxWidth;
  if (height && !width && box) width = *height * boxWidth / boxHeight;
  if (!width && !height && box) {
    width = boxWidth;
    height = boxHeight;
  }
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
  // As the SVG loader does, an <svg> element in the first 4 KB makes the file an SVG.
  if (FindTag(text.substr(0, 4096), "<svg", 0) != std::string_view::npos) return ReadSvg(text, limits, header, reason);
  reason = "neither a PNG nor an SVG picture";
  return false;
}

}  // namespace engine
