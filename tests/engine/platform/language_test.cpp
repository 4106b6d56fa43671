/*
 * Checks how a locale tag is mapped to a language, first directly and then through the system
 * language that the game sees. In the second test the tag comes from the LANGUAGE variable unless
 * a language has been set, which then takes its place.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/platform/application.h"

using engine::SystemLanguage;
namespace Application = engine::Application;

namespace {

TEST(LanguageTest, ATagNamesItsLanguageInEitherFormAndAnyCase) {
  struct Case {
    const char* tag;
    SystemLanguage language;
  };
  // A script decides before a region does: zh-Hans-HK is simplified although zh-hk alone is
  // traditional. An encoding or modifier after the region changes nothing, and "zhx" shows that
  // the whole language part must match.
  const Case cases[] = {
      {"en", SystemLanguage::English},
      {"en_US", SystemLanguage::English},
      {"EN-gb", SystemLanguage::English},
      {"zh", SystemLanguage::Chinese},
      {"zh-Hans", SystemLanguage::ChineseSimplified},
      {"zh_CN", SystemLanguage::ChineseSimplified},
      {"zh-SG", SystemLanguage::ChineseSimplified},
      {"zh-Hans-HK", SystemLanguage::ChineseSimplified},
      {"zh-Hant", SystemLanguage::ChineseTraditional},
      {"zh_TW", SystemLanguage::ChineseTraditional},
      {"zh-hk", SystemLanguage::ChineseTraditional},
      {"zh_MO.UTF-8", SystemLanguage::ChineseTraditional},
      {"zh-Hant-CN", SystemLanguage::ChineseTraditional},
      {"zh_TW.UTF-8@radical", SystemLanguage::ChineseTraditional},
      {"de_DE", SystemLanguage::Unknown},
      {"zhx", SystemLanguage::Unknown},
      {"", SystemLanguage::Unknown},
      {"_", SystemLanguage::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(Application::LanguageOfTag(c.tag), c.language) << c.tag;
}

// The system's preferred locales, and --lang over them.
TEST(LanguageTest, TheSystemsLocaleCountsUntilALanguageIsSet) {
  const char* outer = std::getenv("LANGUAGE");
  // Copied because the setenv calls below may invalidate the pointer from getenv.
  const std::string saved = outer ? outer : "";
  struct Case {
    const char* locale;  // $LANGUAGE
    const char* set;     // --lang; empty: none
    SystemLanguage language;
  };
  // In a list the first locale wins, so zh_CN:en_US is Chinese. A set tag that is not recognised
  // gives Unknown and does not fall back to the locale.
  const Case cases[] = {
      {"zh_TW", "", SystemLanguage::ChineseTraditional},
      {"zh_CN:en_US", "", SystemLanguage::ChineseSimplified},
      {"en_GB", "", SystemLanguage::English},
      {"en_GB", "zh-Hant", SystemLanguage::ChineseTraditional},
      {"zh_TW", "en", SystemLanguage::English},
      {"zh_TW", "xx", SystemLanguage::Unknown},
  };
  for (const Case& c : cases) {
    setenv("LANGUAGE", c.locale, 1);
    Application::SetLanguage(c.set);
    EXPECT_EQ(Application::systemLanguage(), c.language) << c.locale << " " << c.set;
  }
  Application::SetLanguage("");
  if (outer) setenv("LANGUAGE", saved.c_str(), 1);
  else unsetenv("LANGUAGE");
}

}  // namespace
