/*
 * Checks the SDK controller on the desktop client: the stored time of leaving, the offline span
 * computed from it, and the exit and exchange requests. The time is kept in Prefs as decimal text
 * counting 100-nanosecond steps, written on pause or quit and read back by GetOfflineTimeSpan.
 * Tests either let the application events write the record or plant a text under the same key.
 * MakeController runs no frame, so a test decides for itself whether the controller has had its
 * first one.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/canvas.h"
#include "game/sdk/desktop_sdk.h"
#include "game/sdk/sdk_proxy.h"
#include "game/sdk/sdk_proxy_controller.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using nimbrel::FileTimeNow;
using nimbrel::FileTimeSpan;
using nimbrel::SdkProxyController;
using nimbrel::testing::EngineTest;

namespace {

constexpr const char* kKey = SdkProxyController::LAST_TIME_KEY;
// 2024-01-01 00:00 UTC as a file time.
constexpr int64_t kNewYear2024 = 133'485'408'000'000'000;
// File-time steps in one second: 10,000,000 steps of 100 ns.
constexpr int64_t kSecond = 10'000'000;

class SdkControllerTest : public EngineTest {
 protected:
  SdkProxyController* MakeController() {
    return GameObject::Create("SdkProxyController")->AddComponent<SdkProxyController>();
  }
};

TEST_F(SdkControllerTest, NowIsCountedIn100NanosecondStepsFrom1601) {
  // Moves the known 2024 instant by the Unix seconds passed since then; 1,704,067,200 is that same
  // instant in Unix time. std::time drops the fraction of a second, hence the tolerance of 2 s.
  const int64_t fromUnixTime = kNewYear2024 + (static_cast<int64_t>(std::time(nullptr)) - 1'704'067'200) * kSecond;
  EXPECT_NEAR(static_cast<double>(FileTimeNow()), static_cast<double>(fromUnixTime), 2.0 * kSecond);
}

TEST_F(SdkControllerTest, APauseBeforeTheFirstFrameStoresNothingAndQuittingAlwaysDoes) {
  SdkProxyController* c = MakeController();
  Application::NotifyPause(true);
  EXPECT_FALSE(Prefs::HasKey(kKey)) << "before the first frame";
  Frame();
  Application::NotifyPause(false);
  EXPECT_FALSE(Prefs::HasKey(kKey)) << "coming back stores nothing";
  Application::NotifyPause(true);
  ASSERT_TRUE(Prefs::HasKey(kKey));
  EXPECT_NEAR(static_cast<double>(c->GetLastTime()), static_cast<double>(FileTimeNow()), 10.0 * kSecond);
  c->RemoveLastTime();
  EXPECT_FALSE(Prefs::HasKey(kKey));
  // The record was just removed, so its return can only come from the quit.
  Application::NotifyQuit();
  EXPECT_TRUE(Prefs::HasKey(kKey));
}

// Quitting, unlike pausing, does not wait for the first frame to have run.
TEST_F(SdkControllerTest, QuittingBeforeTheFirstFrameStoresTheTime) {
  MakeController();
  Application::NotifyQuit();
  EXPECT_TRUE(Prefs::HasKey(kKey));
}

TEST_F(SdkControllerTest, TheOfflineSpanIsTheTimeThatPassedSinceTheStoredInstant) {
  struct Case {
    const char* name;
    const char* stored;  // nullptr: no record
    int64_t now;
    int64_t span;        // in file-time steps
    bool logged;
  };
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  // A missing record gives 0 silently, while a text that is not a whole 64-bit number gives 0 and
  // one error. "To the step" needs integer arithmetic, as a double cannot tell neighbouring values
  // of this size apart. In "the far past" the subtraction would exceed the 64-bit range, so the
  // span stops at the maximum. A clock set back gives a negative span, not 0.
  const Case cases[] = {
      {"three minutes", "133485408000000000", kNewYear2024 + 180 * kSecond, 180 * kSecond, false},
      {"to the step", "133485408000000001", kNewYear2024 + 2, 1, false},
      // 2024-10-27 00:30 UTC; Berlin's clocks went back an hour at 01:00 UTC, and what passed
      // is still an hour.
      {"across the end of summer time", "133744626000000000", 133'744'626'000'000'000 + 3600 * kSecond,
       3600 * kSecond, false},
      {"a clock set back", "133485408000000000", kNewYear2024 - 60 * kSecond, -60 * kSecond, false},
      {"no record", nullptr, kNewYear2024, 0, false},
      {"not a number", "yesterday", kNewYear2024, 0, true},
      {"empty", "", kNewYear2024, 0, true},
      {"a fraction", "1.5", kNewYear2024, 0, true},
      {"too large", "99999999999999999999", kNewYear2024, 0, true},
      {"the far past", "-9223372036854775808", kNewYear2024, kMax, false},
  };
  SdkProxyController* c = MakeController();
  for (const Case& k : cases) {
    if (k.stored) Prefs::SetString(kKey, k.stored);
    else Prefs::DeleteKey(kKey);
    LogCapture log;
    EXPECT_EQ(c->GetOfflineTimeSpan(k.now), FileTimeSpan(k.span)) << k.name;
    EXPECT_EQ(log.Count(LogLevel::Error), k.logged ? 1 : 0) << k.name;
  }
}

TEST_F(SdkControllerTest, RightAfterTheRecordIsRemovedTheOfflineSpanIsAboutZero) {
  SdkProxyController* c = MakeController();
  c->SetLastTime();
  // Replaces the current time with the start of 2024, so the span is far above a day until the
  // record goes.
  Prefs::SetString(kKey, "133485408000000000");
  EXPECT_GT(c->GetOfflineTimeSpan(), std::chrono::hours(24));
  c->RemoveLastTime();
  EXPECT_LT(std::chrono::abs(c->GetOfflineTimeSpan()), std::chrono::seconds(1));
}

TEST_F(SdkControllerTest, ConfirmingTheDesktopExitDialogRunsTheConfirmCallbackAtTheEndOfThatFrame) {
  SdkProxyController* c = MakeController();
  Frame();
  bool confirmed = false;
  c->Exit([&] { confirmed = true; }, nullptr);
  auto* sdk = dynamic_cast<Tolva::Desktop::DesktopSdk*>(Tolva::Api::SdkProxy::Instance().client());
  ASSERT_TRUE(sdk && sdk->exitDialog());
  Button* yes = nullptr;
  for (Button* b : sdk->exitDialog()->GetComponentsInChildren<Button>())
    if (b->gameObject()->name == "Yes") yes = b;
  ASSERT_TRUE(yes);
  // The layout has to be up to date before the button's rectangle is read, or the scripted click
  // could miss it.
  Canvas::ForceUpdateCanvases();
  const Vector2 at = RectTransform::Of(*yes->gameObject()).worldRect().center();
  // One entry per frame: the press in the first, the release at the same point in the second. The
  // click needs both.
  driver->SetScript({{true, at}, {false, at}});
  Frame();
  EXPECT_FALSE(confirmed);
  Frame();  // the release: the click, and the callback at the end of the frame
  EXPECT_TRUE(confirmed);
  EXPECT_FALSE(Application::quitRequested());
}

TEST_F(SdkControllerTest, ARequestMadeBeforeTheFirstFrameStillHearsItsAnswer) {
  nimbrel::testing::TempDir dir;
  const auto file = dir.path() / "sdk.json";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // SDK reads it.
  std::ofstream(file) << R"({"exchangeCodes":{"EARLY":{"coin":3}}})";
  setenv(Tolva::Desktop::DesktopSdk::kFileVariable, file.c_str(), 1);
  SdkProxyController* c = MakeController();
  std::string award;
  c->Excode("EARLY", [&](const nlohmann::json& a) { award = a.dump(); });
  // The variable is needed only until the request is made; clearing it keeps the file from
  // reaching later tests.
  unsetenv(Tolva::Desktop::DesktopSdk::kFileVariable);
  Frames(2);
  EXPECT_EQ(award, R"({"coin":3})");
}

}  // namespace
