#pragma once

// The JSON the SDK hands the game: the remote configuration and the result of an exchange
// code. Both come from outside, so anything that is not a JSON object is refused with one
// log line, and numbers of any size are safe.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

#include "game/support/json_reader.h"

namespace nimbrel {

// Both answers are a handful of members; anything far larger or deeper is refused unread.
inline constexpr JsonLimits kSdkAnswerLimits{.maxBytes = 64 * 1024, .maxDepth = 8};

// The members of a configuration text; a member that is missing or not a number stays empty.
// Numbers are truncated toward zero and held to the 32-bit range.
struct ConfigValues {
  std::optional<int32_t> bonus, pack, banner, showAd;
};

// Empty text gives no members, without a log line (there is no SDK); text that is not a JSON
// object gives nothing.
std::optional<ConfigValues> ParseConfig(std::string_view text);

// The "award" member of an exchange-code result (null when the object has none), or nothing
// when the text is not a JSON object.
std::optional<nlohmann::json> ParseExcodeAward(std::string_view text);

}  // namespace nimbrel
