/*
 * Checks two answers that can be overridden for the whole process, the system language and the
 * wall clock. Each test sets an override, reads it back through the ordinary getters, then clears
 * it and expects the system's own answer again, so later tests start without one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/platform/application.h"
#include "engine/platform/wall_clock.h"

using namespace engine;

namespace {

TEST(LanguageOverrideTest, ATagNamesTheLanguageAndTheEmptyTagGivesTheSystemsBack) {
  struct Case {
    const char* code;
    bool accepted;
    SystemLanguage language;
  };
  const Case cases[] = {
      {"en", true, SystemLanguage::English},
      {"en-GB", true, SystemLanguage::English},
      {"zh", true, SystemLanguage::Chinese},
      {"zh-Hans", true, SystemLanguage::ChineseSimplified},
      {"zh_CN", true, SystemLanguage::ChineseSimplified},
      {"zh-Hant", true, SystemLanguage::ChineseTraditional},
      {"zh-hant", true, SystemLanguage::ChineseTraditional},
      {"zh-TW", true, SystemLanguage::ChineseTraditional},
      {"ZH-HK", true, SystemLanguage::ChineseTraditional},
      {"fr", false, SystemLanguage::Unknown},
      {"english", false, SystemLanguage::Unknown},
  };
  setenv("LANG", "C", 1);
  unsetenv("LANGUAGE");
  const SystemLanguage system = Application::systemLanguage();
  for (const Case& c : cases) {
    // Clears the previous row's language first, so a refused tag such as "fr" must show the
    // system's language and not one left over.
    ASSERT_TRUE(Application::OverrideSystemLanguage(""));
    EXPECT_EQ(Application::OverrideSystemLanguage(c.code), c.accepted) << c.code;
    EXPECT_EQ(Application::systemLanguage(), c.accepted ? c.language : system) << c.code;
  }
  EXPECT_TRUE(Application::OverrideSystemLanguage(""));
  EXPECT_EQ(Application::systemLanguage(), system);
}

TEST(WallClockTest, ASetClockAnswersUntilItIsCleared) {
  using namespace std::chrono;
  const WallClock::TimePoint at = WallClock::TimePoint(seconds(1'700'000'000));
  WallClock::Set([at] { return at; });
  EXPECT_EQ(WallClock::Now(), at);
  const std::time_t t = 1'700'000'000;
  std::tm local{};
  localtime_r(&t, &local);
  // The offset is in seconds east of UTC: at UTC+1, 3,600 s add 3,600,000 ms and the result is
  // 1,700,003,600,000.
  EXPECT_EQ(WallClock::LocalMillis(), 1'700'000'000'000LL + local.tm_gmtoff * 1000LL);
  WallClock::Set({});
  EXPECT_LT(abs(duration_cast<seconds>(WallClock::Now() - system_clock::now()).count()), 5);
}

}  // namespace
