/*
 * Turns the SDK's JSON text into optional values under shared size and depth limits. Both parsers
 * refuse a non-object with a log line holding the reason and an excerpt; ParseConfig then passes
 * each member through Truncated, while ParseExcodeAward hands its member on unconverted.
 */
#include "game/sdk/sdk_json.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "game/sdk/sdk_text.h"
#include "game/support/json_reader.h"

namespace nimbrel {

namespace Debug = engine::Debug;
using json = nlohmann::json;

namespace {

// A cast of a number outside the 32-bit range would be undefined; it is held to the range.
std::optional<int32_t> Truncated(const json& v) {
  constexpr auto kMin = std::numeric_limits<int32_t>::min();
  constexpr auto kMax = std::numeric_limits<int32_t>::max();
  // The library counts unsigned numbers as integers too, so they are taken first: read as int64_t,
  // a value above that type's range would turn negative. 4294967295 gives 2147483647 here.
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    return u > static_cast<uint64_t>(kMax) ? kMax : static_cast<int32_t>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    return i < kMin ? kMin : i > kMax ? kMax : static_cast<int32_t>(i);
  }
  if (v.is_number_float()) {
    const double d = std::trunc(v.get<double>());
    // NaN fails both range comparisons below and would reach the cast. Other values need no such
    // care: -2.7 becomes -2 and 1e20 is held at kMax.
    if (std::isnan(d)) return 0;
    return d <= kMin ? kMin : d >= kMax ? kMax : static_cast<int32_t>(d);
  }
  return std::nullopt;
}

// " (why)" when the text could not be read as JSON at all, for the refusal's line.
std::string Why(const Result<json>& parsed) { return parsed ? std::string() : " (" + parsed.error() + ")"; }

}  // namespace

std::optional<ConfigValues> ParseConfig(std::string_view text) {
  if (text.empty()) return ConfigValues{};
  const auto parsed = ReadJson(text, kSdkAnswerLimits);
  if (!parsed || !parsed->is_object()) {
    Debug::LogError("GameConfig: the configuration is not a JSON object{}: {}", Why(parsed), Tolva::Utils::Excerpt(text));
    return std::nullopt;
  }
  const json& j = *parsed;
  auto member = [&j](const char* name) -> std::optional<int32_t> {
    auto it = j.find(name);
    if (it == j.end()) return std::nullopt;
    auto v = Truncated(*it);
    if (!v) Debug::LogError("GameConfig: \"{}\" is not a number; it stays as it was", name);
    return v;
  };
  ConfigValues values;
  values.bonus = member("bonus");
  values.pack = member("pack");
  values.banner = member("banner");
  values.showAd = member("show_ad");
  return values;
}

std::optional<json> ParseExcodeAward(std::string_view text) {
  auto parsed = ReadJson(text, kSdkAnswerLimits);
  if (!parsed || !parsed->is_object()) {
    Debug::LogError("HandleExcodeSuccess: the result is not a JSON object{}: {}", Why(parsed), Tolva::Utils::Excerpt(text));
    return std::nullopt;
  }
  json& result = *parsed;
  auto it = result.find("award");
  // A JSON null inside the optional means a valid result without an award; nullopt is kept for
  // text that was refused.
  if (it == result.end()) return json();
  return std::move(*it);
}

}  // namespace nimbrel
