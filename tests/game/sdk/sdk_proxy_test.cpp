/*
 * Checks the proxy between the game and an SDK client, first without a client, then with the
 * desktop one, and last through the built game binary. Calls go straight to the client, while its
 * exchange answers come back as events during a later frame, and SdkTrace reports both as text
 * lines. The program tests start shell commands and search their output, so they need the game
 * built and ldd available.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "game/sdk/desktop_sdk.h"
#include "game/sdk/sdk_proxy.h"
#include "game/sdk/sdk_trace.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using namespace Tolva;
using nimbrel::testing::EngineTest;
using nimbrel::testing::TempDir;

namespace {

using Lines = std::vector<std::string>;
using SdkProxyTest = EngineTest;

TEST_F(SdkProxyTest, WithoutAClientEveryOperationGivesItsNeutralValue) {
  Api::SdkProxy proxy(nullptr);
  struct Case {
    const char* name;
    std::function<std::string()> call;
    std::string expected;
  };
  // Without a client GetAppInfo returns the fallback it was given, so the same call yields "" for
  // help and "true" for ad_flag. The other getters have fixed neutral values.
  const Case cases[] = {
      {"GetConfig", [&] { return proxy.GetConfig(); }, ""},
      {"GetAppInfo help", [&] { return proxy.GetAppInfo("help", ""); }, ""},
      {"GetAppInfo ad_flag", [&] { return proxy.GetAppInfo("ad_flag", "true"); }, "true"},
      {"GetChannel", [&] { return proxy.GetChannel(); }, ""},
      {"GetAppName", [&] { return proxy.GetAppName(); }, ""},
      {"GetPackageName", [&] { return proxy.GetPackageName(); }, ""},
      {"GetVersionName", [&] { return proxy.GetVersionName(); }, ""},
      {"GetVersionCode", [&] { return std::to_string(proxy.GetVersionCode()); }, "0"},
      {"IsStartFromGameCenter", [&] { return std::string(proxy.IsStartFromGameCenter() ? "true" : "false"); }, "false"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.name;
  int raised = 0;
  Subscription s1 = proxy.OnExitConfirm().Connect([&](Common::ISdkProxyClient&) { ++raised; });
  Subscription s2 = proxy.OnExcodeFailure().Connect([&](Common::ISdkProxyClient&, const Common::FailedEventArgs&) { ++raised; });
  proxy.Init();
  proxy.Exit();
  proxy.ExCode();
  proxy.ExCode("CODE");
  proxy.OpenTerms();
  proxy.OpenPrivacy();
  proxy.OnMoreGames();
  proxy.LogEvent("e", "{}");
  proxy.ShowToast("t", 0);
  proxy.SetFloatAdPosition(Common::AdPosition::Top);
  proxy.ShowFloatAd(Common::AdPosition::Top);
  proxy.HideFloatAd();
  proxy.StartFromGameCenter();
  // Answers can arrive frames after a request, so a few frames pass before concluding that no
  // event was raised.
  Frames(3);
  EXPECT_EQ(raised, 0);
}

TEST_F(SdkProxyTest, TheTraceHasALineForEveryCallAndEveryAnswer) {
  Desktop::DesktopSdkSettings settings;
  settings.exchangeCodes = {{"A", R"({"coin":1})"}};
  Api::SdkProxy proxy(std::make_unique<Desktop::DesktopSdk>(std::move(settings)));
  Lines lines;
  // Connected before the first call, and held in a variable so that the connection lasts through
  // the test.
  Subscription trace = Utils::SdkTrace::Line.Connect([&](const std::string& l) { lines.push_back(l); });
  proxy.GetAppInfo("help", "");
  proxy.GetVersionCode();
  proxy.ExCode("A");
  proxy.ExCode("B \"quoted\"");
  proxy.ShowFloatAd(Common::AdPosition::BottomCenter);
  // Both answers are delivered here, in request order. That is why their lines follow ShowFloatAd,
  // although the exchanges were asked for before it.
  Frame();
  EXPECT_EQ(lines, (Lines{
                       R"(SDK GetAppInfo("help", "") -> "true")",
                       R"(SDK GetVersionCode() -> 1)",
                       R"(SDK ExCode("A"))",
                       R"(SDK ExCode("B \"quoted\""))",
                       R"(SDK ShowFloatAd(BottomCenter))",
                       R"(SDK event OnExcodeSuccess "{\"award\":{\"coin\":1}}")",
                       R"(SDK event OnExcodeFailure "invalid code")",
                   }));
}

// What a command printed on stdout, and whether it exited 0.
std::pair<bool, std::string> RunCommand(const std::string& cmd) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  // A line longer than the buffer arrives in pieces, which the loop joins again.
  std::array<char, 512> buf;
  while (fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
  // Releasing first leaves a single pclose, the one whose status is needed; the deleter would
  // close the pipe a second time.
  const int status = pclose(pipe.release());
  // A command ended by a signal has no exit code and counts as failed.
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, out};
}

TEST(SdkProgramTest, TheGameLinksNoJavaVm) {
  auto [ok, libraries] = RunCommand(std::string("ldd ") + NIMBREL_BINARY);
  ASSERT_TRUE(ok) << libraries;
  // Finding SDL shows that the list really names the game's libraries, so the absence of libjvm
  // below means something.
  EXPECT_NE(libraries.find("libSDL2"), std::string::npos) << libraries;
  EXPECT_EQ(libraries.find("libjvm"), std::string::npos) << libraries;
}

TEST(SdkProgramTest, AHeadlessRunWithTracePrintsTheSdkCallsWithTheirFrames) {
  TempDir data;
  // The temporary data directory keeps the run away from a player's saved data, and stderr is
  // dropped so that only the trace is searched.
  auto [ok, out] = RunCommand("NIMBREL_DATA_DIR='" + data.path().string() + "' " + NIMBREL_BINARY +
                       " --headless --frames 10 --trace 2>/dev/null");
  EXPECT_TRUE(ok) << out;
  EXPECT_NE(out.find("frame 1: activity HideSplash\n"), std::string::npos) << out;
  // Frame 7 is six frames after the first, which at 1/60 s each is the tenth of a second the
  // configuration fetch waits.
  EXPECT_NE(out.find("frame 7: SDK GetConfig() -> \"{\\\"bonus\\\":0,\\\"pack\\\":0,\\\"banner\\\":1,\\\"show_ad\\\":1}\"\n"),
            std::string::npos)
      << out;
}

}  // namespace
