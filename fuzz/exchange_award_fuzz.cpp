// The exchange-code result comes from the publisher's service: whatever its text, reading
// the award must not crash, and it can only ever credit whole, non-negative amounts.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "game/economy/exchange_award.h"
#include "game/sdk/sdk_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Debug::SetStderrLevel(engine::LogLevel::Error);
    return true;
  }();
  (void)quiet;
  const auto award = nimbrel::ParseExcodeAward(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!award) return 0;
  const nimbrel::ExchangeAward a = nimbrel::ReadExchangeAward(*award);
  if (a.coins < 0 || a.hearts < 0 || a.CreditsAnything() != (a.coins > 0 || a.hearts > 0)) __builtin_trap();
  if (!award->is_object() && a.CreditsAnything()) __builtin_trap();
  return 0;
}
