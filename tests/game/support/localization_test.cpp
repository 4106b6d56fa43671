/*
 * Checks term lookup against the JSON tables in the source tree and against damaged ones written
 * to a temporary directory. The fixture points Resources at the real tables and resets
 * Localization; a test then sets the system language through Application, and L answers from the
 * table that language selects. Root, language and lookup state are shared by the whole process, so
 * the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/resources.h"
#include "game/support/localization.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using nimbrel::L;
using nimbrel::Localization;
using nimbrel::testing::TempDir;

namespace {

const std::filesystem::path kResources = std::filesystem::path(NIMBREL_SOURCE_DIR) / "Assets/_NimbrelGame/Resources";
constexpr const char* kLanguages[] = {"en", "zh-Hans", "zh-Hant"};

class LocalizationTest : public ::testing::Test {
 protected:
  LocalizationTest() {
    Resources::SetRoot(kResources);
    Localization::Reset();
  }
  // A test body's TempDir is already destroyed when this runs, while the resource root may still
  // name it, so the root has to be set back here.
  ~LocalizationTest() override {
    Application::SetLanguage("");
    Localization::Reset();
    Resources::SetRoot(kResources);
  }
  // Parses a table directly, bypassing Localization, so a fault in the lookup cannot hide a fault
  // in the data. Bad texts are reported without stopping, so one run names them all; a file that
  // does not parse throws and fails the test.
  static std::set<std::string> Terms(const char* language) {
    std::ifstream in(kResources / "Localization" / (std::string(language) + ".json"));
    auto j = nlohmann::json::parse(in);
    std::set<std::string> terms;
    for (auto& [term, text] : j.items()) {
      EXPECT_TRUE(text.is_string() && !text.get<std::string>().empty()) << language << " " << term;
      terms.insert(term);
    }
    return terms;
  }
};

TEST_F(LocalizationTest, EveryTableHasEveryTerm) {
  const auto english = Terms("en");
  EXPECT_FALSE(english.empty());
  // Set equality catches a term missing from a translation as well as one that only the
  // translation has.
  for (const char* language : kLanguages) EXPECT_EQ(Terms(language), english) << language;
}

TEST_F(LocalizationTest, TheLanguageFollowsTheSystemsAndTheFixedTextsAreExact) {
  struct Case {
    const char* tag;
    const char* table;
    const char* pressAgain;
    const char* notReady;
    const char* enterCode;
    const char* exchanged;
  };
  const Case cases[] = {
      {"en", "en", "Press again to exit", "Reward video ad is not ready yet", "Please enter an exchange code!",
       "Exchange successful"},
      {"zh", "zh-Hans", "再按一次退出", "广告暂未准备好", "请输入兑换码！", "兑换成功"},
      {"zh-Hans", "zh-Hans", "再按一次退出", "广告暂未准备好", "请输入兑换码！", "兑换成功"},
      {"zh-TW", "zh-Hant", "再按一次退出", "广告暂未准备好", "请输入兑换码！", "兑换成功"},
  };
  // Nothing is reset between rows, so each lookup has to notice the changed language by itself.
  for (const Case& c : cases) {
    Application::SetLanguage(c.tag);
    EXPECT_EQ(Localization::CurrentLanguage(), c.table) << c.tag;
    EXPECT_EQ(L("PressAgainToExit"), c.pressAgain) << c.tag;
    EXPECT_EQ(L("RewardVideoNotReady"), c.notReady) << c.tag;
    EXPECT_EQ(L("ExchangeEnterCode"), c.enterCode) << c.tag;
    EXPECT_EQ(L("ExchangeSuccess"), c.exchanged) << c.tag;
  }
  // The fixed texts are the same in both Chinese tables, so they cannot tell which one answered.
  // "Settings" differs between them and can.
  Application::SetLanguage("zh-Hant");
  EXPECT_EQ(L("Settings"), "設定");
  Application::SetLanguage("zh-Hans");
  EXPECT_EQ(L("Settings"), "设置");
}

TEST_F(LocalizationTest, AMissingTermShowsAsItselfWithOneLogLine) {
  Application::SetLanguage("en");
  LogCapture log;
  EXPECT_EQ(L("NoSuchTerm"), "NoSuchTerm");
  EXPECT_EQ(L("NoSuchTerm"), "NoSuchTerm");
  EXPECT_EQ(L("Play"), "Play");
  // Two lookups of the unknown term and one of a known term give a single warning, so the repeat
  // and the hit both stay quiet.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("NoSuchTerm"));
}

TEST_F(LocalizationTest, ADamagedOrMissingTableLeavesEveryTermAsItself) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "Localization");
  // The closing brace is left out, so the whole file fails to parse and even the well-formed
  // "Exit" is lost. The stream is a temporary, closed at the end of the statement, so the text is
  // on disk before any lookup.
  std::ofstream(dir.path() / "Localization/en.json") << R"({"Play": 5, "Exit": "Leave")";
  // This one parses, but "Play" is a number: only that term falls back to its own name, and "Exit"
  // still gives its text.
  std::ofstream(dir.path() / "Localization/zh-Hans.json") << R"({"Play": 5, "Exit": "离开"})";
  Resources::SetRoot(dir.path());
  struct Case {
    const char* tag;
    const char* exit;
    int errors;  // the table's own, then one warning for each term it lacks
  };
  // One row each for a table that does not parse, one with a single bad entry, and one with no
  // file. Each costs exactly one error, however many terms are looked up.
  const Case cases[] = {{"en", "Exit", 1}, {"zh-Hans", "离开", 1}, {"zh-Hant", "Exit", 1}};
  for (const Case& c : cases) {
    Application::SetLanguage(c.tag);
    // Capture starts after the language is set, so the counted error has to come from the lookups
    // themselves.
    LogCapture log;
    EXPECT_EQ(L("Play"), "Play") << c.tag;
    EXPECT_EQ(L("Exit"), c.exit) << c.tag;
    EXPECT_EQ(log.Count(LogLevel::Error), c.errors) << c.tag;
  }
}

}  // namespace
