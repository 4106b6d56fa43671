/*
 * Tests the bridge from the game to the Java SDK by running it against a scripted SDK in a real
 * VM. Calls go from the SdkProxy facade through the JNI client to Java, where the fixture records
 * them as text for TakeCalls. Answers travel back through listener objects and are noted in
 * `events`, marked when they arrive off the game thread. An answer given on the game thread is
 * raised inside the call, while one from another thread waits for the next frame. Tests script the
 * SDK's behaviour before they make the call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/android/java_vm.h"
#include "engine/platform/application.h"
#include "game/sdk/sdk_proxy.h"
#include "game/sdk/sdk_proxy_client.h"
#include "game/sdk/toast.h"
#include "game/sdk/tolva_client_factory.h"
#include "tests/support/jvm/jvm_fixture.h"

using namespace engine;
using namespace Tolva;
using Common::AdPosition;
using Common::FailedEventArgs;
using Common::ISdkProxyClient;
using Common::Reward;
using nimbrel::testing::JvmTest;

namespace {

using Lines = std::vector<std::string>;

// The facade over the JNI bridge, with every event it raises written down in order, and the
// thread it was raised on checked.
class SdkBridgeJvmTest : public JvmTest {
 protected:
  void SetUp() override {
    JvmTest::SetUp();
    // The base set-up has to come first: the factory picks the bridge only when a VM is present,
    // and the desktop SDK otherwise.
    proxy = std::make_unique<Api::SdkProxy>(TolvaClientFactory::GetSdkProxyClient());
    ASSERT_TRUE(dynamic_cast<Android::SdkProxyClient*>(proxy->client())) << "with a VM the factory builds the bridge";
    // Taking the calls also empties the record, so the tests below see their own calls without the
    // constructor.
    EXPECT_EQ(TakeCalls(), Lines{"<init>()"}) << "the SDK object is made once, with no arguments";
    const auto game = std::this_thread::get_id();
    // The mark goes into the noted text itself, so each comparison of `events` also checks the
    // thread, with no separate expectation.
    auto note = [this, game](std::string what) {
      if (std::this_thread::get_id() != game) what += " (off the game thread)";
      events.push_back(std::move(what));
    };
    subs.push_back(proxy->OnExcodeSuccess().Connect([this, note](ISdkProxyClient& s, const Reward& r) {
      EXPECT_EQ(&s, proxy.get()) << "the facade raises its events as their sender";
      // The bridge puts the whole result into Type; Amount carries nothing.
      EXPECT_EQ(r.Amount, 0);
      note("OnExcodeSuccess " + r.Type);
    }));
    subs.push_back(proxy->OnExcodeFailure().Connect([note](ISdkProxyClient&, const FailedEventArgs& f) {
      note("OnExcodeFailure " + std::to_string(f.Code) + " " + f.Message);
    }));
    subs.push_back(proxy->OnExcodeCanceled().Connect([note](ISdkProxyClient&) { note("OnExcodeCanceled"); }));
    subs.push_back(proxy->OnExitConfirm().Connect([note](ISdkProxyClient&) { note("OnExitConfirm"); }));
    subs.push_back(proxy->OnExitCancel().Connect([note](ISdkProxyClient&) { note("OnExitCancel"); }));
  }
  void TearDown() override {
    // The reverse of the set-up: the subscriptions go before the proxy whose events they use, and
    // the proxy before the base fixture closes down what the bridge runs on.
    subs.clear();
    proxy.reset();
    JvmTest::TearDown();
  }

  std::unique_ptr<Api::SdkProxy> proxy;
  std::vector<Subscription> subs;
  Lines events;
};

TEST_F(SdkBridgeJvmTest, EveryOperationCallsTheSdkWithItsArgumentsInOrder) {
  struct Case {
    const char* name;
    std::function<void(Api::SdkProxy&)> call;
    Lines calls;
  };
  // The expected text is the Java method with its arguments. Several names differ from the
  // facade's, such as getAppVersionName. SetFloatAdPosition and ShowFloatAd both end in
  // showFloatAd with the position as a number, 5 for BottomRight and -1 for NONE. Exit and both
  // forms of ExCode also pass a listener. The Chinese text checks that characters outside ASCII
  // reach Java whole.
  const Case cases[] = {
      {"Init", [](auto& p) { p.Init(); }, {"init(act)"}},
      {"GetConfig", [](auto& p) { p.GetConfig(); }, {"getConfig()"}},
      {"GetAppInfo", [](auto& p) { p.GetAppInfo("help", "x"); }, {"getAppInfo(., help)"}},
      {"GetChannel", [](auto& p) { p.GetChannel(); }, {"getChannel()"}},
      {"GetAppName", [](auto& p) { p.GetAppName(); }, {"getAppName()"}},
      {"GetPackageName", [](auto& p) { p.GetPackageName(); }, {"getPackageName()"}},
      {"GetVersionName", [](auto& p) { p.GetVersionName(); }, {"getAppVersionName()"}},
      {"GetVersionCode", [](auto& p) { p.GetVersionCode(); }, {"getAppVersionCode()"}},
      {"OnMoreGames", [](auto& p) { p.OnMoreGames(); }, {"onMoreGame(act)"}},
      {"OpenTerms", [](auto& p) { p.OpenTerms(); }, {"openTerms(act)"}},
      {"OpenPrivacy", [](auto& p) { p.OpenPrivacy(); }, {"openPrivacy(act)"}},
      {"Exit", [](auto& p) { p.Exit(); }, {"onExit(act, OnExitListener#1)"}},
      {"ExCode()", [](auto& p) { p.ExCode(); }, {"excode(act, OnExcodeListener#1)"}},
      {"ExCode(code)", [](auto& p) { p.ExCode("A1 b2"); }, {"excode(act, A1 b2, OnExcodeListener#1)"}},
      {"LogEvent", [](auto& p) { p.LogEvent("level_start", R"({"level":"3"})"); },
       {R"(logEvent(level_start, {"level":"3"}))"}},
      {"ShowToast", [](auto& p) { p.ShowToast("Hello 你好", 1); }, {"showToast(act, Hello 你好, 1)"}},
      {"SetFloatAdPosition", [](auto& p) { p.SetFloatAdPosition(AdPosition::BottomRight); }, {"showFloatAd(act, 5)"}},
      {"ShowFloatAd", [](auto& p) { p.ShowFloatAd(AdPosition::NONE); }, {"showFloatAd(act, -1)"}},
      {"HideFloatAd", [](auto& p) { p.HideFloatAd(); }, {"hideFloatAd(act)"}},
      {"IsStartFromGameCenter", [](auto& p) { p.IsStartFromGameCenter(); }, {"isStartFromGameCenter()"}},
      {"StartFromGameCenter", [](auto& p) { p.StartFromGameCenter(); }, {"startFromGameCenter(act)"}},
  };
  for (const Case& c : cases) {
    ResetRecord();  // numbers the listener objects from 1 again
    c.call(*proxy);
    EXPECT_EQ(TakeCalls(), c.calls) << c.name;
  }
}

TEST_F(SdkBridgeJvmTest, ResultsComeBackAsTheSdkGaveThem) {
  // Each text is different, so a getter that calls the wrong Java method would show up below.
  SdkText("getConfig", R"({"show_ad":1})");
  SdkText("getChannel", "google");
  SdkText("getAppName", "Nimbrel");
  SdkText("getPackageName", "com.nimbrel.game");
  SdkText("getAppVersionName", "1.2.0");
  SdkStartFromGameCenter(true);
  EXPECT_EQ(proxy->GetConfig(), R"({"show_ad":1})");
  EXPECT_EQ(proxy->GetChannel(), "google");
  EXPECT_EQ(proxy->GetAppName(), "Nimbrel");
  EXPECT_EQ(proxy->GetPackageName(), "com.nimbrel.game");
  EXPECT_EQ(proxy->GetVersionName(), "1.2.0");
  EXPECT_TRUE(proxy->IsStartFromGameCenter());
}

TEST_F(SdkBridgeJvmTest, AppInfoThatIsNullOrEmptyGivesTheDefault) {
  struct Case {
    const char* stored;  // nullptr: the SDK answers null
    const char* defVal;
    std::string expected;
  };
  // Null and the empty text both give way to the default, even when that is empty itself. Any
  // other text comes back unchanged: "TRUE" is not turned into lower case.
  const Case cases[] = {
      {nullptr, "true", "true"}, {"", "true", "true"}, {nullptr, "", ""},
      {"false", "true", "false"}, {"TRUE", "", "TRUE"},
  };
  for (const Case& c : cases) {
    SdkAppInfo("ad_flag", c.stored);
    EXPECT_EQ(proxy->GetAppInfo("ad_flag", c.defVal), c.expected) << (c.stored ? c.stored : "null");
  }
}

TEST_F(SdkBridgeJvmTest, TheVersionCodeIsReadAsADecimalIntegerOrIsZero) {
  struct Case {
    const char* text;
    int expected;
    bool logged;
  };
  // The text must be digits with at most a minus sign before them: a leading space, a plus sign or
  // a letter in the middle gives 0 and one error. 2147483647 is the largest int; one more gives 0
  // instead of wrapping round to a negative number.
  const Case cases[] = {
      {"42", 42, false}, {"-3", -3, false}, {"2147483647", 2147483647, false},
      {"2147483648", 0, true}, {"4x2", 0, true}, {" 42", 0, true}, {"+42", 0, true},
      {"", 0, true}, {nullptr, 0, true},
  };
  for (const Case& c : cases) {
    SdkText("getAppVersionCode", c.text);
    LogCapture log;
    EXPECT_EQ(proxy->GetVersionCode(), c.expected) << (c.text ? c.text : "null");
    EXPECT_EQ(log.Count(LogLevel::Error), c.logged ? 1 : 0) << (c.text ? c.text : "null");
  }
}

TEST_F(SdkBridgeJvmTest, AJavaExceptionInAnyKindOfCallIsLoggedAndGivesTheValueWithoutAClient) {
  struct Case {
    const char* method;                    // the SDK method that throws
    std::function<std::string()> call;     // what the facade gives, as text
    std::string expected;
  };
  const Case cases[] = {
      {"getConfig", [this] { return proxy->GetConfig(); }, "{}"},
      {"getChannel", [this] { return proxy->GetChannel(); }, ""},
      {"getAppInfo", [this] { return proxy->GetAppInfo("ad_flag", "true"); }, "true"},
      {"getAppVersionCode", [this] { return std::to_string(proxy->GetVersionCode()); }, "0"},
      {"isStartFromGameCenter", [this] { return std::string(proxy->IsStartFromGameCenter() ? "true" : "false"); }, "false"},
      {"init", [this] { proxy->Init(); return std::string(); }, ""},
      {"showToast", [this] { proxy->ShowToast("x", 0); return std::string(); }, ""},
      {"onExit", [this] { proxy->Exit(); return std::string(); }, ""},
      {"excode", [this] { proxy->ExCode("CODE"); return std::string(); }, ""},
  };
  // Answers are scripted for both requests, so if a failed call still led to one, it would show in
  // `events` at the end.
  ScriptExit("confirm");
  ScriptExcode("success", R"({"award":{}})");
  for (const Case& c : cases) {
    // Set anew in each round for the recovery check at its end. In the getConfig case the first
    // call throws and the second returns this text, so the scripted exception strikes once.
    SdkText("getConfig", R"({"pack":2})");
    SdkThrowFrom(c.method, "scripted failure");
    LogCapture log;
    EXPECT_EQ(c.call(), c.expected) << c.method;
    // Exactly one error: the exception is reported where it is caught and not again by the layers
    // above.
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.method;
    EXPECT_TRUE(log.Contains(std::string("com.tolva.sdkproxy.SdkProxy.") + c.method +
                             " threw java.lang.IllegalStateException: scripted failure", LogLevel::Error))
        << c.method;
    // Nothing was left pending, and the SDK works again.
    EXPECT_EQ(proxy->GetConfig(), R"({"pack":2})") << c.method;
  }
  EXPECT_EQ(events, Lines{}) << "a request whose call failed gets no answer";
}

TEST_F(SdkBridgeJvmTest, AnAnswerOnTheGameThreadIsRaisedAtOnce) {
  ScriptExit("cancel");
  proxy->Exit();
  // No frame has run since Exit, so the event must have been raised before the call returned.
  EXPECT_EQ(events, Lines{"OnExitCancel"});
  ScriptExcode("canceled");
  proxy->ExCode();
  ScriptExcode("failure", "invalid code");
  proxy->ExCode("NOPE");
  // The list is not cleared between the requests, so it shows the order of the three answers as
  // well.
  EXPECT_EQ(events, (Lines{"OnExitCancel", "OnExcodeCanceled", "OnExcodeFailure 0 invalid code"}));
}

TEST_F(SdkBridgeJvmTest, AnswersFromAJavaThreadArriveOnTheGameThreadAtTheNextFrameInOrder) {
  AnswerFromOwnThread(true);
  ScriptExcode("failure", "first");
  proxy->ExCode("A");
  // Waiting after each request fixes the order in which the answers are posted. Without it the
  // Java threads could overtake one another and the order checked below would be left to chance.
  AwaitAnswers();
  ScriptExcode("success", R"({"award":{"coin":5}})");
  proxy->ExCode("B");
  AwaitAnswers();
  ScriptExit("confirm");
  proxy->Exit();
  AwaitAnswers();
  EXPECT_EQ(events, Lines{}) << "nothing reaches the game before the frame's post point";
  Frame();
  // The lines carry no thread mark, which proves that the events were raised on the game thread
  // although Java answered from another.
  EXPECT_EQ(events, (Lines{"OnExcodeFailure 0 first", R"(OnExcodeSuccess {"award":{"coin":5}})", "OnExitConfirm"}));
  EXPECT_FALSE(Application::quitRequested()) << "the bridge was there to take the confirmation";
}

TEST_F(SdkBridgeJvmTest, ASuccessCarriesTheResultTextUnparsed) {
  struct Case {
    const char* how;
    const char* text;
    std::string type;
    int errors;
  };
  // The first text has odd spacing on purpose: parsing it and writing it out again would lose the
  // spaces. A null result gives an empty text without an error, whereas a result that cannot be
  // read gives an empty text and one error. Both still count as a success.
  const Case cases[] = {
      {"success", R"( { "award" : {"coin":100,"heart":5} , "x":[1, 2] } )",
       R"( { "award" : {"coin":100,"heart":5} , "x":[1, 2] } )", 0},
      {"success", "not json at all", "not json at all", 0},
      {"success-null", "", "", 0},
      {"success-unreadable", "", "", 1},  // its toString() throws: logged, and the text is empty
  };
  for (const Case& c : cases) {
    events.clear();
    ScriptExcode(c.how, c.text);
    LogCapture log;
    proxy->ExCode("CODE");
    EXPECT_EQ(events, Lines{"OnExcodeSuccess " + c.type}) << c.how;
    EXPECT_EQ(log.Count(LogLevel::Error), c.errors) << c.how;
  }
}

TEST_F(SdkBridgeJvmTest, TwoExitCallsHandTheSdkTwoListenersThatAnswerThroughTheSameEvents) {
  // With "none" the SDK keeps the listener and stays silent, so the test decides when each answer
  // comes.
  ScriptExit("none");
  proxy->Exit();
  AnswerLastExit("cancel");
  proxy->Exit();
  AnswerLastExit("confirm");
  EXPECT_EQ(TakeCalls(), (Lines{"onExit(act, OnExitListener#1)", "onExit(act, OnExitListener#2)"}));
  // Each call must hand over a listener of its own; one object used twice would be counted as 1.
  EXPECT_EQ(DistinctObjects(), 2);
  EXPECT_EQ(events, (Lines{"OnExitCancel", "OnExitConfirm"}));
}

TEST_F(SdkBridgeJvmTest, AnAnswerThatFindsNoBridgeIsDroppedExceptAnExitConfirmationWhichQuits) {
  ScriptExit("none");
  proxy->Exit();
  ScriptExcode("none");
  proxy->ExCode();
  proxy.reset();
  // The test rests on this: with no bridge registered, the listeners that Java still holds have
  // nobody to pass their answers to.
  ASSERT_EQ(Android::SdkProxyClient::instance, nullptr);
  // Given on the game thread, so it is handled at once and the next line can check that it was
  // dropped.
  AnswerLastExit("cancel");
  EXPECT_FALSE(Application::quitRequested());
  AnswerFromOwnThread(true);
  AnswerLastExit("confirm");
  AwaitAnswers();
  EXPECT_FALSE(Application::quitRequested()) << "an answer from another thread waits for the frame";
  // The posted confirmation is handled here. The player has already agreed to leave, so the game
  // quits even though no bridge is left to raise the event.
  Frame();
  EXPECT_TRUE(Application::quitRequested());
  EXPECT_EQ(events, Lines{});
}

TEST_F(SdkBridgeJvmTest, AToastIsMadeAndShownOnTheActivitysUiThread) {
  Utils::Toast::ShowMessage("Hello 你好");
  // The task runs on another thread, so reading the record without waiting could miss the last two
  // calls.
  AwaitUiThread();
  // The "ui" at the end of the last two lines is the thread they ran on. Making the toast and
  // showing it both belong to the task given to runOnUiThread; the application context is fetched
  // before that.
  EXPECT_EQ(TakeCalls(), (Lines{"getApplicationContext()", "runOnUiThread(ToastTask#1)",
                                "Toast.makeText(app-context, Hello 你好, 0, ui)", "Toast.show(Hello 你好, ui)"}));
}

}  // namespace
