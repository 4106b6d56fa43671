/*
 * Tests the SDK that the game uses off Android: how its settings are parsed and found, and how its
 * dialogs, codes, log lines and toasts respond. The settings tests work on DesktopSdkSettings
 * directly. The others mostly go through an SdkProxy that owns a DesktopSdk: a test calls the
 * proxy, runs frames or taps a dialog's button, and compares the event lines gathered in `heard`.
 * Answers come on later frames, so a test must run frames before it looks, and clear `heard`
 * between questions. The raw `sdk` pointer gives access to the dialogs and is valid only while the
 * proxy lives.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toast.h"
#include "game/sdk/desktop_sdk.h"
#include "game/sdk/sdk_proxy.h"
#include "game/sdk/tolva_client_factory.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using namespace Tolva;
using Common::FailedEventArgs;
using Common::ISdkProxyClient;
using Common::Reward;
using Desktop::DesktopSdk;
using Desktop::DesktopSdkSettings;
using nimbrel::testing::EngineTest;
using nimbrel::testing::TempDir;

namespace {

using Lines = std::vector<std::string>;

TEST(DesktopSdkSettingsTest, AFileGivesItsValuesAndWhatIsMissingOrWrongKeepsTheDefault) {
  // The checks in the table capture this by reference, so it has to be declared before them and
  // outlive the loop.
  const DesktopSdkSettings defaults;
  struct Case {
    const char* name;
    const char* text;
    std::function<void(const DesktopSdkSettings&)> check;
    int errors;
  };
  const Case cases[] = {
      {"a full file",
       R"({"appInfo":{"help":"false","more":true},"config":{"show_ad":0},"exchangeCodes":{"A1":{"coin":7}},
           "channel":"test","appName":"N","packageName":"p","versionName":"9","versionCode":12,
           "startFromGameCenter":true})",
       [](const DesktopSdkSettings& s) {
         // Values end up as text whatever their JSON kind: the boolean true becomes "true" here,
         // and the number 12 becomes "12" for the version code below.
         EXPECT_EQ(s.appInfo, (decltype(s.appInfo){{"help", "false"}, {"more", "true"}}));
         // An object is kept as its JSON text. The next case gives a string instead, which is
         // taken as it stands, without a check that it is JSON.
         EXPECT_EQ(s.config, R"({"show_ad":0})");
         EXPECT_EQ(s.exchangeCodes, (decltype(s.exchangeCodes){{"A1", R"({"coin":7})"}}));
         EXPECT_EQ(s.channel, "test");
         EXPECT_EQ(s.appName, "N");
         EXPECT_EQ(s.packageName, "p");
         EXPECT_EQ(s.versionName, "9");
         EXPECT_EQ(s.versionCode, "12");
         EXPECT_TRUE(s.startFromGameCenter);
       },
       0},
      {"the configuration as text", R"({"config":"not even json"})",
       [](const DesktopSdkSettings& s) { EXPECT_EQ(s.config, "not even json"); }, 0},
      {"an empty object", "{}",
       [&](const DesktopSdkSettings& s) {
         EXPECT_EQ(s.appInfo, defaults.appInfo);
         // Written out rather than compared with `defaults`, so a change of the built-in
         // configuration is noticed here.
         EXPECT_EQ(s.config, R"({"bonus":0,"pack":0,"banner":1,"show_ad":1})");
         EXPECT_TRUE(s.exchangeCodes.empty());
       },
       0},
      {"members of the wrong kind",
       R"({"appInfo":[1],"config":5,"exchangeCodes":{"A":5,"B":{"coin":1}},"channel":3,"versionCode":1.5,
           "startFromGameCenter":"yes"})",
       [&](const DesktopSdkSettings& s) {
         // Six values are wrong, matching the six errors: appInfo, config, code A, channel,
         // versionCode (1.5 is not whole) and startFromGameCenter. A wrong entry does not spoil
         // its neighbours: code B is still taken.
         EXPECT_EQ(s.appInfo, defaults.appInfo);
         EXPECT_EQ(s.config, defaults.config);
         EXPECT_EQ(s.exchangeCodes, (decltype(s.exchangeCodes){{"B", R"({"coin":1})"}}));
         EXPECT_EQ(s.channel, defaults.channel);
         EXPECT_EQ(s.versionCode, defaults.versionCode);
         EXPECT_FALSE(s.startFromGameCenter);
       },
       6},
      {"damaged", R"({"appInfo":{"help":"false"})",
       [&](const DesktopSdkSettings& s) { EXPECT_EQ(s.appInfo, defaults.appInfo); }, 1},
      {"not an object", "[]", [&](const DesktopSdkSettings& s) { EXPECT_EQ(s.config, defaults.config); }, 1},
      {"empty", "", [&](const DesktopSdkSettings& s) { EXPECT_EQ(s.config, defaults.config); }, 1},
  };
  for (const Case& c : cases) {
    // A new capture for each case, opened before Parse, so the errors counted belong to this text
    // alone.
    LogCapture log;
    // The damaged text lacks its last brace. Its appInfo member is complete, yet the default
    // stays, because nothing is taken from a text that does not parse.
    c.check(DesktopSdkSettings::Parse(c.text, "test.json"));
    EXPECT_EQ(log.Count(LogLevel::Error), c.errors) << c.name;
  }
}

TEST(DesktopSdkSettingsTest, TheFileComesFromTheVariableOrTheResources) {
  TempDir dir;
  const auto file = dir.path() / "sdk.json";
  // The temporary stream closes at the end of this statement, so the text is on disk before Load
  // opens the file.
  std::ofstream(file) << R"({"channel":"from the variable"})";
  // With the variable unset, Load reads the file among the game's resources, so the root has to
  // point at the source tree.
  Resources::SetRoot(std::filesystem::path(NIMBREL_SOURCE_DIR) / "Assets/_NimbrelGame/Resources");
  struct Case {
    const char* variable;  // nullptr: unset
    std::string channel;
    bool logged;
  };
  // The table keeps only a pointer to the characters, so the string needs a name to stay alive
  // through the loop.
  const std::string missing = (dir.path() / "missing.json").string();
  const Case cases[] = {
      {nullptr, "desktop", false},
      {file.c_str(), "from the variable", false},
      {missing.c_str(), "desktop", true},
  };
  for (const Case& c : cases) {
    // The last argument replaces a value that is already set; without it the path from the case
    // before would remain.
    if (c.variable) setenv(DesktopSdk::kFileVariable, c.variable, 1);
    else unsetenv(DesktopSdk::kFileVariable);
    LogCapture log;
    const DesktopSdkSettings s = DesktopSdkSettings::Load();
    EXPECT_EQ(s.channel, c.channel) << (c.variable ? c.variable : "unset");
    EXPECT_EQ(log.Count(LogLevel::Error), c.logged ? 1 : 0) << (c.variable ? c.variable : "unset");
    if (!c.variable) {
      EXPECT_EQ(s.appInfo.at("ad_flag"), "true");
      EXPECT_EQ(s.config, R"({"bonus":0,"pack":0,"banner":1,"show_ad":1})") << "the shipped file";
      EXPECT_FALSE(s.exchangeCodes.empty());
    }
  }
  // The environment belongs to the whole process. The last case leaves a path in a temporary
  // folder that is about to go, and a later test that loads settings would read it.
  unsetenv(DesktopSdk::kFileVariable);
}

// The desktop SDK behind the facade, as the game meets it off Android, with its answers
// written down in order.
class DesktopSdkTest : public EngineTest {
 protected:
  DesktopSdkTest() {
    // Built by hand instead of loaded, so these tests do not depend on a file. The empty flag and
    // the version code "7b" are there for the tests of defaults and of number parsing; what is not
    // set here keeps its built-in default.
    DesktopSdkSettings settings;
    settings.exchangeCodes = {{"WELCOME", R"({"coin":50,"heart":2})"}};
    settings.appInfo = {{"help", "true"}, {"empty", ""}};
    settings.versionCode = "7b";
    auto client = std::make_unique<DesktopSdk>(std::move(settings));
    // Taken before the move, because the proxy owns the client from the next line on. After
    // proxy.reset() this pointer must not be used.
    sdk = client.get();
    proxy = std::make_unique<Api::SdkProxy>(std::move(client));
    subs.push_back(proxy->OnExcodeSuccess().Connect([this](ISdkProxyClient&, const Reward& r) {
      heard.push_back("success " + r.Type + " " + std::to_string(r.Amount));
    }));
    subs.push_back(proxy->OnExcodeFailure().Connect(
        [this](ISdkProxyClient&, const FailedEventArgs& f) { heard.push_back("failure " + f.Message); }));
    subs.push_back(proxy->OnExcodeCanceled().Connect([this](ISdkProxyClient&) { heard.push_back("canceled"); }));
    subs.push_back(proxy->OnExitConfirm().Connect([this](ISdkProxyClient&) { heard.push_back("exit confirm"); }));
    subs.push_back(proxy->OnExitCancel().Connect([this](ISdkProxyClient&) { heard.push_back("exit cancel"); }));
  }

  static Button* ButtonOf(GameObject* dialog, std::string_view name) {
    // A missing dialog gives nullptr, as a missing button does, so that Tap can report both in one
    // place.
    if (!dialog) return nullptr;
    for (Button* b : dialog->GetComponentsInChildren<Button>())
      if (b->gameObject()->name == name) return b;
    return nullptr;
  }

  // A tap in the middle of `button`, as the player's finger would make it.
  void Tap(Button* button) {
    // ASSERT_TRUE returns from this helper only; the calling test goes on to its own expectations.
    ASSERT_TRUE(button);
    // A dialog opened in this same frame has not been laid out yet, and its button's rectangle
    // would give the wrong point to tap.
    Canvas::ForceUpdateCanvases();
    const Vector2 at = RectTransform::Of(*button->gameObject()).worldRect().center();
    // A press and then a release at the same point make one click, one state for each of the two
    // frames run next.
    driver->SetScript({{true, at}, {false, at}});
    Frames(2);
  }

  DesktopSdk* sdk = nullptr;
  std::unique_ptr<Api::SdkProxy> proxy;
  // Declared after `proxy` and so destroyed before it: the subscriptions end while the events they
  // are connected to still exist.
  std::vector<Subscription> subs;
  Lines heard;
};

TEST_F(DesktopSdkTest, ExitAsksOnTheOverlayCanvasAndTheAnswerArrivesThroughTheExitEvents) {
  struct Case {
    const char* press;
    Lines heard;
  };
  const Case cases[] = {{"Yes", {"exit confirm"}}, {"No", {"exit cancel"}}};
  for (const Case& c : cases) {
    heard.clear();
    proxy->Exit();
    // The answer is expected once below, so this second call must neither open another dialog nor
    // queue a second answer.
    proxy->Exit();  // asking again while it shows waits for the same answer
    GameObject* dialog = sdk->exitDialog();
    ASSERT_TRUE(dialog) << c.press;
    Canvas* canvas = Canvas::Of(*dialog);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->sortingOrder, Canvas::kOverlaySortingOrder);
    // In the persistent scene the question is not tied to the scene that happens to be loaded.
    EXPECT_EQ(canvas->gameObject()->scene(), &Engine::Get().persistentScene());
    std::vector<std::string> texts;
    for (Text* t : dialog->GetComponentsInChildren<Text>()) texts.push_back(t->text);
    EXPECT_EQ(texts, (Lines{"Leave the game?", "Yes", "No"}));
    Frame();
    EXPECT_EQ(heard, Lines{}) << "the dialog waits for the player";
    Tap(ButtonOf(dialog, c.press));
    EXPECT_EQ(heard, c.heard) << c.press;
    // The answer is heard first and the dialog goes by the end of this frame. The next case needs
    // that, as Exit on a dialog still showing would only join the old question.
    Frame();
    EXPECT_EQ(sdk->exitDialog(), nullptr) << "the dialog closes after its answer";
  }
  EXPECT_EQ(FindObjectsOfType<Canvas>().size(), 1u) << "both questions used the one overlay canvas";
}

TEST_F(DesktopSdkTest, TheOverlayCanvasOfTheFirstSceneIsUsedWhenThereIsOne) {
  // Created before Exit so that there is a canvas to find. In the test above there was none, and
  // the SDK had to make its own.
  Canvas* overlay = Canvas::CreatePersistentOverlay("Dialogs");
  proxy->Exit();
  EXPECT_EQ(Canvas::Of(*sdk->exitDialog()), overlay);
}

TEST_F(DesktopSdkTest, ACodeIsAnsweredOnALaterFrameFromTheTable) {
  struct Case {
    const char* code;
    std::string heard;
  };
  // The lookup is case-sensitive, so "welcome" fails. A hit wraps the table's text in an "award"
  // member and sends it as the reward's type; the amount stays 0, which std::to_string prints as
  // 0.000000.
  const Case cases[] = {
      {"WELCOME", R"(success {"award":{"coin":50,"heart":2}} 0.000000)"},
      {"welcome", "failure invalid code"},
      {"", "failure invalid code"},
      {"NOPE", "failure invalid code"},
  };
  for (const Case& c : cases) {
    heard.clear();
    proxy->ExCode(c.code);
    // Nothing may be raised inside the call itself, so the caller can finish its own work before
    // the answer comes.
    EXPECT_EQ(heard, Lines{}) << c.code;
    Frame();
    EXPECT_EQ(heard, Lines{c.heard}) << c.code;
  }
}

TEST_F(DesktopSdkTest, ExCodeWithNoCodeAsksForOneInADialog) {
  proxy->ExCode();
  GameObject* dialog = sdk->codeDialog();
  ASSERT_TRUE(dialog);
  auto* field = dialog->GetComponentInChildren<InputField>();
  ASSERT_TRUE(field);
  // The field is made active before text goes in, as it would be after the player's tap on it.
  field->ActivateInputField();
  field->InsertText("WELCOME");
  Tap(ButtonOf(dialog, "OK"));
  EXPECT_EQ(heard, Lines{R"(success {"award":{"coin":50,"heart":2}} 0.000000)"});
  Frame();
  EXPECT_EQ(sdk->codeDialog(), nullptr);

  heard.clear();
  proxy->ExCode();
  Tap(ButtonOf(sdk->codeDialog(), "Cancel"));
  // Cancel has an event of its own and no code is looked up, so no failure is heard beside it.
  EXPECT_EQ(heard, Lines{"canceled"});

  heard.clear();
  proxy->ExCode();
  // Asked for again because the earlier field went away with its dialog.
  field = sdk->codeDialog()->GetComponentInChildren<InputField>();
  field->ActivateInputField();
  field->InsertText("X");
  field->HandleKey(engine::EditKey::Return);
  Frame();
  EXPECT_EQ(heard, Lines{"failure invalid code"}) << "Return answers like OK";
}

TEST_F(DesktopSdkTest, ValuesComeFromTheSettings) {
  EXPECT_EQ(proxy->GetAppInfo("help", ""), "true");
  // A flag stored as an empty text counts as not set, so the caller's default is returned.
  EXPECT_EQ(proxy->GetAppInfo("empty", "dflt"), "dflt");
  EXPECT_EQ(proxy->GetAppInfo("ad_flag", "true"), "true") << "a flag the file does not name gives the default";
  EXPECT_EQ(proxy->GetConfig(), R"({"bonus":0,"pack":0,"banner":1,"show_ad":1})");
  EXPECT_EQ(proxy->GetChannel(), "desktop");
  LogCapture log;
  // The whole text must be a number: "7b" gives 0 and an error, not the 7 at its start.
  EXPECT_EQ(proxy->GetVersionCode(), 0);
  EXPECT_TRUE(log.Contains("\"7b\" is not a decimal integer", LogLevel::Error));
}

TEST_F(DesktopSdkTest, CallsWithNothingToShowLogOneLineEachAndPagesShowAToast) {
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* logged;
    const char* toast;  // nullptr: none
  };
  // The first four calls are static activity calls that need no proxy; the rest go through the
  // facade. OpenPrivacy and OpenTerms exist on both sides, with different log lines but the same
  // toast.
  const Case cases[] = {
      {"HideSplash", [] { DesktopSdk::ActivityCall("HideSplash"); }, "Desktop SDK: activity HideSplash", nullptr},
      {"OpenHelp", [] { DesktopSdk::ActivityCall("OpenHelp"); }, "Desktop SDK: activity OpenHelp", "Help"},
      {"OpenPrivacy", [] { DesktopSdk::ActivityCall("OpenPrivacy"); }, "activity OpenPrivacy", "Privacy policy"},
      {"OpenTerms", [] { DesktopSdk::ActivityCall("OpenTerms"); }, "activity OpenTerms", "Terms of service"},
      {"SDK OpenPrivacy", [this] { proxy->OpenPrivacy(); }, "Desktop SDK: openPrivacy", "Privacy policy"},
      {"SDK OpenTerms", [this] { proxy->OpenTerms(); }, "Desktop SDK: openTerms", "Terms of service"},
      {"LogEvent", [this] { proxy->LogEvent("level_win", R"({"level":"2"})"); },
       R"(Desktop SDK: event level_win {"level":"2"})", nullptr},
      {"OnMoreGames", [this] { proxy->OnMoreGames(); }, "Desktop SDK: more games", nullptr},
      {"StartFromGameCenter", [this] { proxy->StartFromGameCenter(); }, "Desktop SDK: start from the game center", nullptr},
      {"ShowFloatAd", [this] { proxy->ShowFloatAd(Common::AdPosition::TopLeft); }, "float ad shown at TopLeft", nullptr},
      {"SetFloatAdPosition", [this] { proxy->SetFloatAdPosition(Common::AdPosition::Bottom); }, "float ad at Bottom", nullptr},
      {"HideFloatAd", [this] { proxy->HideFloatAd(); }, "Desktop SDK: float ad hidden", nullptr},
      {"ShowToast", [this] { proxy->ShowToast("Saved", 0); }, "Toast: Saved", "Saved"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    c.call();
    EXPECT_TRUE(log.Contains(c.logged)) << c.name;
    const Toast* toast = Toast::instance();
    // No toast at all and a toast with no message both read as the empty text, which is what a
    // null `toast` in the table stands for.
    EXPECT_EQ(toast ? toast->currentMessage() : "", c.toast ? c.toast : "") << c.name;
    // At 60 frames a second, 130 frames are about 2.17 s, just past the toast's life, so the next
    // case does not read this one's message.
    Frames(130);  // the toast's two seconds
  }
}

TEST_F(DesktopSdkTest, AnswersStillOnTheWayWhenTheSdkGoesAreDropped) {
  proxy->Exit();
  // Held as a Ref so that it can still be asked after the SDK and its dialog are gone.
  Ref<Button> yes = ButtonOf(sdk->exitDialog(), "Yes");
  ASSERT_TRUE(yes);
  proxy->ExCode("WELCOME");
  subs.clear();
  proxy.reset();
  // The code's answer would have come in this frame. The frame has to run without reaching for the
  // destroyed SDK.
  Frame();
  EXPECT_FALSE(yes) << "the dialog went with the SDK";
  EXPECT_EQ(heard, Lines{});
}

TEST_F(DesktopSdkTest, TheFactoryBuildsTheDesktopSdkWithoutAJavaVm) {
  auto client = TolvaClientFactory::GetSdkProxyClient();
  EXPECT_TRUE(dynamic_cast<DesktopSdk*>(client.get()));
  // The shared facade gets its client by the same choice as the factory call above, so game code
  // that uses Instance() meets the desktop SDK too.
  EXPECT_TRUE(dynamic_cast<DesktopSdk*>(Api::SdkProxy::Instance().client()));
}

}  // namespace
