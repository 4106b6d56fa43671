#pragma once

// What an exchange-code award credits. The award comes from the publisher's service, so
// every value is checked: a number (or a string holding one) truncated toward zero to a
// whole amount. A value that is negative, beyond the int range, not a number at all, NaN or
// infinite credits nothing for its member, with one log line; a redemption never takes
// anything away.

#include <nlohmann/json_fwd.hpp>

namespace nimbrel {

struct ExchangeAward {
  int coins = 0;
  int hearts = 0;

  // An award that credits nothing is handled like one without "coin" and "heart".
  bool CreditsAnything() const { return coins > 0 || hearts > 0; }
};

// Reads "coin" and "heart" of `award` (anything but an object credits nothing).
ExchangeAward ReadExchangeAward(const nlohmann::json& award);

}  // namespace nimbrel
