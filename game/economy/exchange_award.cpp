/*
 * Turns award JSON into whole coin and heart amounts that are never negative. ReadExchangeAward
 * looks up each member separately and Amount converts it by its JSON type. Refused values go
 * through Refuse, which logs and gives 0, so a bad member does not spoil the other.
 */
#include "game/economy/exchange_award.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace nimbrel {

namespace {

using json = nlohmann::json;

// Nothing for `member`, and the one line that says why.
int Refuse(const char* member, const json& value, const char* why) {
  std::string shown = value.dump();
  if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
  engine::Debug::LogWarning("Exchange award: \"{}\" {} {}; nothing of it is credited", member, shown, why);
  return 0;
}

// The amount `value` of `member` credits.
int Amount(const char* member, const json& value) {
  constexpr int kMax = std::numeric_limits<int>::max();
  // Whole numbers are compared as they are: as a double a huge one could round into range.
  if (value.is_number_unsigned())
    return value.get<uint64_t>() > kMax ? Refuse(member, value, "is more than can be credited")
                                        : static_cast<int>(value.get<uint64_t>());
  // is_number_integer also holds for unsigned values, so this test has to follow the unsigned one.
  if (value.is_number_integer()) {
    const int64_t i = value.get<int64_t>();
    if (i < 0) return Refuse(member, value, "is negative");
    return i > kMax ? Refuse(member, value, "is more than can be credited") : static_cast<int>(i);
  }
  double d = 0;
  if (value.is_number_float()) {
    d = value.get<double>();
  } else if (value.is_string()) {
    // Spaces around the number are allowed, as number parsing usually does.
    std::string_view s = value.get_ref<const std::string&>();
    const size_t first = s.find_first_not_of(" \t\r\n");
    // For " 12 " first is 1 and the last digit sits at 2, so two characters are kept. A string of
    // spaces alone becomes empty and is refused below.
    s = first == std::string_view::npos ? std::string_view{} : s.substr(first, s.find_last_not_of(" \t\r\n") + 1 - first);
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, d);
    // The parse must reach the end, so "12abc" is refused. "nan" and "inf" do parse and are caught
    // by the later checks.
    if (s.empty() || ptr != end || ec == std::errc::invalid_argument) return Refuse(member, value, "is not a number");
    // from_chars leaves d at 0 here, so without this test "1e999" would credit nothing without a
    // log line.
    if (ec == std::errc::result_out_of_range) return Refuse(member, value, "is out of range");
  } else {
    return Refuse(member, value, "is not a number");
  }
  // NaN compares false with everything and would slip past both bounds into the cast.
  if (std::isnan(d)) return Refuse(member, value, "is not a number");
  // Tested before truncation, so -0.5 is refused instead of becoming a quiet zero.
  if (d < 0) return Refuse(member, value, "is negative");
  const double whole = std::trunc(d);
  return whole > kMax ? Refuse(member, value, "is more than can be credited") : static_cast<int>(whole);
}

}  // namespace

ExchangeAward ReadExchangeAward(const json& award) {
  ExchangeAward a;
  // A missing member, or an award that is not an object, leaves the zeros in place without
  // logging.
  if (!award.is_object()) return a;
  if (auto it = award.find("coin"); it != award.end()) a.coins = Amount("coin", *it);
  if (auto it = award.find("heart"); it != award.end()) a.hearts = Amount("heart", *it);
  return a;
}

}  // namespace nimbrel
