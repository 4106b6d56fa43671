/*
 * Turns the SDK's version text into a number and shortens outside text for log lines; the first
 * uses the second when it reports text it cannot parse.
 */
#include "game/sdk/sdk_text.h"

#include "engine/core/log.h"

namespace Tolva::Utils {

int VersionCodeOf(std::string_view text) {
  if (auto code = ParseInt32(text)) return *code;
  engine::Debug::LogError("SDK: the version code \"{}\" is not a decimal integer; using 0", Excerpt(text));
  return 0;
}

std::string Excerpt(std::string_view text) {
  constexpr size_t kMax = 120;
  return text.size() <= kMax ? std::string(text) : std::string(text.substr(0, kMax)) + "...";
}

}  // namespace Tolva::Utils
