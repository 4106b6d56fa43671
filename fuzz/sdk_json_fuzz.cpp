// Feeds arbitrary text to the readers of what the publisher SDK hands the game: the remote
// configuration and the exchange-code result. Whatever the input, reading must not crash
// (numbers of any size included), and what it reads must agree with the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"
#include "game/sdk/sdk_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Debug::SetStderrLevel(engine::LogLevel::Error);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto config = nimbrel::ParseConfig(text);
  // Within the readers' limits of size and depth, as every outside JSON is read.
  const auto read = nimbrel::ReadJson(text, nimbrel::kSdkAnswerLimits);
  const nlohmann::json tree = read ? *read : nlohmann::json();
  const bool isObject = read && tree.is_object();
  // An empty text is "no SDK": no members and no complaint.
  if (config.has_value() != (isObject || text.empty())) std::abort();
  if (config && isObject && tree.contains("pack") && tree["pack"].is_number() != config->pack.has_value()) std::abort();

  const auto award = nimbrel::ParseExcodeAward(text);
  if (award.has_value() != isObject) std::abort();
  if (award && tree.contains("award") && *award != tree["award"]) std::abort();
  return 0;
}
