/*
 * Drives the SDK controller through JNI against scripted Java doubles, checking both the Java
 * calls it makes and the callbacks it runs. A test scripts the answer first and makes the request
 * second, because an answer can arrive inside the request itself. It then runs frames, since exit
 * confirmations and exchange successes wait for the end of a frame while cancels are handed over
 * at once. Java calls gather in a record that TakeCalls returns and empties, so a check covers
 * what happened since the previous one. Callbacks note themselves in heard, which shows their
 * order as well as their number.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "game/sdk/game_config.h"
#include "game/sdk/sdk_proxy.h"
#include "game/sdk/sdk_proxy_controller.h"
#include "tests/support/jvm/jvm_fixture.h"

using namespace engine;
using nimbrel::GameConfig;
using nimbrel::SdkProxyController;
using nimbrel::testing::JvmTest;
using Tolva::Common::FailedEventArgs;

namespace {

using Lines = std::vector<std::string>;

// The controller as the first scene makes it, over the JNI bridge and the SDK stand-in.
class SdkControllerJvmTest : public JvmTest {
 protected:
  void SetUp() override {
    JvmTest::SetUp();
    GameObject::Create("SdkProxyController")->AddComponent<SdkProxyController>();
    // The splash closes at the end of the first frame, so a frame has to run before HideSplash can
    // be expected. Taking the calls here also leaves the record empty for the test body.
    Frame();
    controller = SdkProxyController::Instance.Get();
    ASSERT_TRUE(controller);
    ASSERT_EQ(TakeCalls(), (Lines{"<init>()", "HideSplash()"}));
  }

  // Borrowed from the component that SetUp created; the fixture does not delete it.
  SdkProxyController* controller = nullptr;
  Lines heard;
};

TEST_F(SdkControllerJvmTest, TheFirstFrameClosesTheSplashAtItsEndAndSubscribesOnce) {
  EXPECT_TRUE(controller->IsInitialized);
  EXPECT_TRUE(controller->IsStart);
  // A second call must not subscribe again: the handler count below would then be 3.
  controller->Initialize();
  EXPECT_EQ(Tolva::Api::SdkProxy::Instance().OnExitConfirm().count(), 2u) << "its do-nothing handler and ours";
  Frames(3);
  EXPECT_EQ(TakeCalls(), Lines{}) << "the splash is closed once";
}

TEST_F(SdkControllerJvmTest, ConfirmingLeavingWithNoCallbackQuitsAtTheEndOfTheFrameAndCancellingDoesNothing) {
  struct Case {
    const char* answer;
    bool ownThread;
    int framesToQuit;  // -1: never
  };
  const Case cases[] = {
      {"confirm", false, 1},  // answered inside Exit(): the frame that follows ends with the quit
      {"confirm", true, 1},   // answered from a Java thread: posted into the next frame, quit at its end
      {"cancel", false, -1},
      {"cancel", true, -1},
  };
  for (const Case& c : cases) {
    // The request is global and outlives a case. Left over from a confirm, it would fail the check
    // before the loop and stop the loop at 0 frames.
    Application::ClearQuitRequest();
    ScriptExit(c.answer);
    AnswerFromOwnThread(c.ownThread);
    controller->Exit(nullptr, nullptr);
    // Waits for the Java thread to have answered, so that the frame count below does not depend on
    // thread timing.
    AwaitAnswers();
    // Even a confirm answered inside Exit() has not quit yet, because quitting is left to the end
    // of a frame.
    EXPECT_FALSE(Application::quitRequested()) << c.answer;
    int frames = 0;
    // Runs at most 3 frames. A confirm leaves after the first with frames at 1; a cancel uses up
    // all 3 without a request, which the check below turns into -1.
    while (frames < 3 && !Application::quitRequested()) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(Application::quitRequested() ? frames : -1, c.framesToQuit) << c.answer << " " << c.ownThread;
  }
  Application::ClearQuitRequest();
}

TEST_F(SdkControllerJvmTest, ExitCallbacksRunOnceAndACancelLeavesTheConfirmCallbackInPlace) {
  // With "none" the request stays open, and AnswerLastExit decides when and how often it is
  // answered.
  ScriptExit("none");
  controller->Exit([this] { heard.push_back("confirm"); }, [this] { heard.push_back("cancel"); });
  AnswerLastExit("cancel");
  EXPECT_EQ(heard, Lines{"cancel"}) << "a cancel is handed over at once";
  // Repeats the answer to the same request: the cancel callback was dropped when it ran, while the
  // confirm callback is still held for the answer after it.
  AnswerLastExit("cancel");
  EXPECT_EQ(heard, Lines{"cancel"}) << "and only once";
  AnswerLastExit("confirm");
  EXPECT_EQ(heard, Lines{"cancel"}) << "a confirmation waits for the end of the frame";
  Frame();
  EXPECT_EQ(heard, (Lines{"cancel", "confirm"}));
  EXPECT_FALSE(Application::quitRequested()) << "the callback replaces quitting";
}

TEST_F(SdkControllerJvmTest, FeatureFlagsAreTrueOnlyForExactlyTrue) {
  struct Case {
    const char* key;
    const char* value;  // nullptr: the SDK has no value
    std::function<bool(SdkProxyController&)> flag;
    bool expected;
  };
  // A missing or empty value takes the flag's default, which is true for ad_flag and false for
  // help. A value that is present must equal "true" exactly: "TRUE", "True", "1" and "true " with
  // its trailing space all read as false.
  const Case cases[] = {
      {"ad_flag", nullptr, &SdkProxyController::IsAdFlag, true},
      {"ad_flag", "", &SdkProxyController::IsAdFlag, true},
      {"ad_flag", "false", &SdkProxyController::IsAdFlag, false},
      {"help", nullptr, &SdkProxyController::IsHelp, false},
      {"help", "TRUE", &SdkProxyController::IsHelp, false},
      {"help", "true ", &SdkProxyController::IsHelp, false},
      {"help", "true", &SdkProxyController::IsHelp, true},
      {"privacy", "true", &SdkProxyController::IsPrivacy, true},
      {"protocol", "1", &SdkProxyController::IsProtocol, false},
      {"excode", "true", &SdkProxyController::IsExcode, true},
      {"more", "True", &SdkProxyController::IsMore, false},
  };
  for (const Case& c : cases) {
    SdkAppInfo(c.key, c.value);
    EXPECT_EQ(c.flag(*controller), c.expected) << c.key << "=" << (c.value ? c.value : "null");
    EXPECT_EQ(TakeCalls(), Lines{std::string("getAppInfo(., ") + c.key + ")"}) << "each reading asks afresh";
  }
}

TEST_F(SdkControllerJvmTest, AnEmptyCodeLetsTheSdkAskAndAnyOtherGoesThroughUnchanged) {
  // An empty code selects the Java overload without a code argument. The second call keeps its
  // outer spaces and its non-ASCII text, so nothing is trimmed or re-encoded on the way, and each
  // request gets a listener of its own.
  controller->Excode("", nullptr);
  controller->Excode(" Code-7 兑换 ", nullptr);
  EXPECT_EQ(TakeCalls(), (Lines{"excode(act, OnExcodeListener#1)", "excode(act,  Code-7 兑换 , OnExcodeListener#2)"}));
}

TEST_F(SdkControllerJvmTest, EachExchangeOutcomeReachesOnlyItsOwnCallback) {
  // Installs all three callbacks at once, so an outcome delivered to the wrong one would show up
  // in heard.
  auto request = [this] {
    controller->Excode(
        "CODE", [this](const nlohmann::json& award) { heard.push_back("success " + award.dump()); },
        [this](const FailedEventArgs& f) { heard.push_back("failure " + f.Message); },
        [this] { heard.push_back("canceled"); });
  };
  // The success callback receives just the "award" member; "id" is left out of what it hears.
  ScriptExcode("success", R"({"award":{"coin":100,"heart":5},"id":"x"})");
  request();
  EXPECT_EQ(heard, Lines{}) << "a success waits for the end of the frame";
  Frame();
  EXPECT_EQ(heard, Lines{R"(success {"coin":100,"heart":5})"});
  // The failure and cancel callbacks stay after a success, until the next request.
  ScriptExcode("failure", "invalid code");
  // Passing no failure callback overwrites the one request() installed. Were the old one kept,
  // heard would gain "failure invalid code" here, and "canceled" after the next request.
  controller->Excode("CODE", nullptr);
  ScriptExcode("canceled");
  controller->Excode("", nullptr);
  Frame();
  EXPECT_EQ(heard, Lines{R"(success {"coin":100,"heart":5})"}) << "the new request replaced them with none";

  heard.clear();
  ScriptExcode("canceled");
  request();
  EXPECT_EQ(heard, Lines{"canceled"}) << "a cancel is handed over at once";
  ScriptExcode("failure", "used already");
  controller->Excode("CODE", nullptr, [this](const FailedEventArgs& f) { heard.push_back("failure " + f.Message); });
  Frame();
  EXPECT_EQ(heard, (Lines{"canceled", "failure used already"}));
}

TEST_F(SdkControllerJvmTest, AResultThatIsNotAJsonObjectChangesNothing) {
  // The empty text and the cut-off object do not parse; the array, the string and null are valid
  // JSON of the wrong kind. All five end in the same logged error and no callback.
  const char* results[] = {"", "[1,2]", "\"award\"", "{\"award\":", "null"};
  for (const char* r : results) {
    ScriptExcode("success", r);
    // Created anew for each text, so every one has to log its own error.
    LogCapture log;
    controller->Excode("CODE", [this](const nlohmann::json&) { heard.push_back("success"); });
    Frame();
    EXPECT_EQ(heard, Lines{}) << r;
    EXPECT_TRUE(log.Contains("not a JSON object", LogLevel::Error)) << r;
  }
  // An object without "award" is still a result: the callback gets a null node.
  ScriptExcode("success", "{}");
  controller->Excode("CODE", [this](const nlohmann::json& award) { heard.push_back(award.dump()); });
  Frame();
  EXPECT_EQ(heard, Lines{"null"});
}

TEST_F(SdkControllerJvmTest, PagesOpenThroughTheActivityAndItsFailuresStayInTheLog) {
  controller->OpenPrivacy();
  controller->OpenHelp();
  controller->OpenTerms();
  EXPECT_EQ(TakeCalls(), (Lines{"OpenPrivacy()", "OpenHelp()", "OpenTerms()"}));
  // The Java exception must end as one logged error and not reach the caller of OpenHelp.
  ActivityThrowFrom("OpenHelp", "no browser");
  LogCapture log;
  controller->OpenHelp();
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("com.nimbrel.test.TestActivity.OpenHelp threw java.lang.IllegalStateException: no browser",
                           LogLevel::Error));
  // JNI calls are not allowed while an exception is pending, so this page opening shows that the
  // failure was cleared. The failed OpenHelp still appears in the record, ahead of it.
  controller->OpenTerms();
  EXPECT_EQ(TakeCalls(), (Lines{"OpenHelp()", "OpenTerms()"}));
}

TEST_F(SdkControllerJvmTest, AnEventIsLoggedAsAJsonObjectOfItsEntriesInOrder) {
  // The entries keep the order given: sorted keys would put "coins" before "level". Quotes inside
  // a value are escaped, and an event without entries sends {} instead of an empty text.
  controller->LogEvent("level_win", {{"level", "12"}, {"coins", "10"}, {"名字", "a \"b\""}});
  controller->LogEvent("open");
  EXPECT_EQ(TakeCalls(), (Lines{R"(logEvent(level_win, {"level":"12","coins":"10","名字":"a \"b\""}))",
                                "logEvent(open, {})"}));
}

TEST_F(SdkControllerJvmTest, ASecondControllerDestroysItselfAndTheFirstKeepsItsCallbacks) {
  ScriptExit("none");
  controller->Exit([this] { heard.push_back("confirm"); }, nullptr);
  // Discards the exit request, so the later check sees only what the second controller does.
  TakeCalls();
  GameObject* second = GameObject::Create("SdkProxyController");
  second->AddComponent<SdkProxyController>();
  Frames(2);
  EXPECT_EQ(FindObjectsOfType<SdkProxyController>().size(), 1u);
  EXPECT_EQ(SdkProxyController::Instance.Get(), controller);
  EXPECT_EQ(TakeCalls(), Lines{}) << "the duplicate neither closes the splash nor asks anything";
  // Answers the request made before the duplicate existed: its destruction must not take away the
  // first controller's subscription or stored callback.
  AnswerLastExit("confirm");
  Frame();
  EXPECT_EQ(heard, Lines{"confirm"});
}

TEST_F(SdkControllerJvmTest, TheRemoteConfigurationArrivesATenthOfASecondAfterTheFirstFrame) {
  SdkText("getConfig", R"({"show_ad":1,"pack":3})");
  GameConfig* config = GameObject::Create("GameConfig")->AddComponent<GameConfig>();
  // Five frames of 1/60 s make about 0.083 s, short of the 0.1 s delay; the two after that reach
  // it.
  Frames(5);  // 5/60 s after its first frame
  EXPECT_FALSE(config->Show_Ad());
  Frames(2);
  EXPECT_TRUE(config->Show_Ad());
  EXPECT_EQ(config->PACK(), 3);
  EXPECT_EQ(TakeCalls(), Lines{"getConfig()"});
}

TEST_F(SdkControllerJvmTest, AFailedConfigurationFetchChangesNothing) {
  SdkThrowFrom("getConfig", "offline");
  GameConfig* config = GameObject::Create("GameConfig")->AddComponent<GameConfig>();
  LogCapture log;
  // Ten frames are well past the 0.1 s delay, so the fetch has been tried and the flag is false
  // because nothing changed it, not because it was read too early.
  Frames(10);
  EXPECT_FALSE(config->Show_Ad());
  EXPECT_EQ(log.Count(LogLevel::Error), 1) << "the Java failure; \"{}\" itself is a fine configuration";
}

}  // namespace
