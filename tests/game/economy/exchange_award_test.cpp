/*
 * Feeds award values of many shapes to ReadExchangeAward and checks the credited amounts together
 * with the number of warnings. The members "coin" and "heart" are judged separately: a number or
 * numeric text from 0 to 2147483647 is cut to a whole amount, an unusable value credits 0 with one
 * warning, and a missing member credits 0 silently.
 */
#include "game/economy/exchange_award.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

using namespace nimbrel;
using engine::LogCapture;
using engine::LogLevel;

TEST(ExchangeAwardTest, EachMemberCreditsAWholeAmountOrNothingWithOneLine) {
  struct Case {
    const char* award;
    int coins, hearts;
    int warnings;
  };
  // The sign is judged before the fraction is dropped: 2.9 gives 2, but -0.5 is refused although
  // cutting it would give 0. Spaces around a number are accepted, letters after it are not.
  const Case cases[] = {
      {R"({"coin": 50})", 50, 0, 0},
      {R"({"heart": 2, "coin": 10})", 10, 2, 0},
      {R"({"coin": "30"})", 30, 0, 0},
      {R"({"coin": 2.9, "heart": "1.99"})", 2, 1, 0},
      {R"({"coin": 2147483647})", 2147483647, 0, 0},
      {R"({"coin": 0, "heart": 0})", 0, 0, 0},
      {R"({})", 0, 0, 0},
      {R"({"coins": 5, "hearts": 5})", 0, 0, 0},
      {R"({"coin": -5, "heart": 3})", 0, 3, 1},
      {R"({"coin": -0.5})", 0, 0, 1},
      {R"({"coin": "-3"})", 0, 0, 1},
      {R"({"coin": 1e20})", 0, 0, 1},
      {R"({"coin": 2147483648})", 0, 0, 1},
      {R"({"coin": 18446744073709551615})", 0, 0, 1},
      {R"({"coin": -9223372036854775808})", 0, 0, 1},
      {R"({"coin": "NaN", "heart": "inf"})", 0, 0, 2},
      {R"({"coin": "99999999999999999999999999"})", 0, 0, 1},
      {R"({"coin": "1e400"})", 0, 0, 1},
      {R"({"coin": "12abc", "heart": " 4 "})", 0, 4, 1},
      {R"({"coin": "   "})", 0, 0, 1},
      {R"({"coin": "", "heart": true})", 0, 0, 2},
      {R"({"coin": null, "heart": [1]})", 0, 0, 2},
      {R"({"coin": {"amount": 5}})", 0, 0, 1},
      {R"(null)", 0, 0, 0},
      {R"(5)", 0, 0, 0},
      {R"([{"coin": 5}])", 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A capture for each case counts that case's warnings alone.
    LogCapture log;
    const ExchangeAward a = ReadExchangeAward(nlohmann::json::parse(c.award));
    EXPECT_EQ(a.coins, c.coins) << c.award;
    EXPECT_EQ(a.hearts, c.hearts) << c.award;
    EXPECT_EQ(a.CreditsAnything(), c.coins > 0 || c.hearts > 0) << c.award;
    EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings) << c.award;
  }
  // A string of a million digits is refused without a million-character line.
  LogCapture log;
  nlohmann::json huge = {{"coin", std::string(1'000'000, '9')}};
  EXPECT_EQ(ReadExchangeAward(huge).coins, 0);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_LT(log.lines()[0].text.size(), 200u);
}
