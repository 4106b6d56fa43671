/*
 * Works out a new balance for the currency stores and keeps it within int.
 */
#include "game/economy/currency_store.h"

#include <algorithm>
#include <limits>

#include "engine/core/log.h"

namespace nimbrel {

int ChangeBalance(std::string_view key, int balance, int64_t amount) {
  constexpr int64_t kLowest = std::numeric_limits<int>::min();
  constexpr int64_t kHighest = std::numeric_limits<int>::max();
  const int64_t wanted = static_cast<int64_t>(balance) + amount;
  // A balance of 2147483600 plus 100 gives 2147483700, which is cut to 2147483647 and logged.
  const int64_t kept = std::clamp(wanted, kLowest, kHighest);
  if (kept != wanted)
    engine::Debug::LogWarning("{}: {} {:+} passes the int range; the balance stops at {}", key, balance, amount,
                              kept);
  return static_cast<int>(kept);
}

}  // namespace nimbrel
