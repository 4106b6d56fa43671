#pragma once

// Text from outside the game (the SDK, the preference store): whole decimal numbers, and
// excerpts short enough for a log line.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tolva::Utils {

// An optional '-' and digits, nothing before or after, within the type's range.
template <typename T> std::optional<T> ParseDecimal(std::string_view text) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

inline std::optional<int32_t> ParseInt32(std::string_view text) { return ParseDecimal<int32_t>(text); }
inline std::optional<int64_t> ParseInt64(std::string_view text) { return ParseDecimal<int64_t>(text); }

// The SDK's version code, which it gives as text: 0, with one log line, for text that is not
// a decimal integer.
int VersionCodeOf(std::string_view text);

// The text, cut to at most a line's worth.
std::string Excerpt(std::string_view text);

}  // namespace Tolva::Utils
