// The ads as the screens use them, with the desktop's test ads on the real engine, headless:
// start-up, the rewarded-video flow and its callbacks, interstitials, the banner, and what
// each --ads mode does.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toast.h"
#include "engine/ui/ui_builders.h"
#include "game/ads/ad_handler.h"
#include "game/ads/ads_controller.h"
#include "game/ads/banner_ad.h"
#include "game/ads/interstitial_ad.h"
#include "game/ads/reward_video_ad.h"
#include "game/ads/test_ads.h"
#include "game/replay/play_session.h"
#include "game/replay/replay.h"
#include "game/scenes/scenes.h"
#include "game/sdk/sdk_trace.h"
#include "engine/physics/rigid_body_2d.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/gameplay_fixture.h"

using namespace engine;
using namespace Tolva;
using Common::AdPosition;
using Common::FailedEventArgs;
using Common::Reward;
using Desktop::TestAdPanel;
using Desktop::TestAds;
using Desktop::TestAdsMode;
using nimbrel::AdHandler;
using nimbrel::AdsController;
using nimbrel::testing::EngineTest;
using nimbrel::testing::TempDir;

namespace {

using Lines = std::vector<std::string>;

// The toast in each Chinese case below, Simplified as well as Traditional. The log line stays the
// English kNotReady in those cases too.
constexpr const char* kNotReadyChinese = "广告暂未准备好";
constexpr const char* kNotReady = "Reward video ad is not ready yet";

// Drives the ads frame by frame on the engine from EngineTest. A test calls StartAds, then
// WatchVideo if it needs the video's events, and moves time with Frame, Frames or Seconds. Frame
// counts matter here: the test ads report on later frames, so a check made one frame early sees
// the state before the report.
class AdsTest : public EngineTest {
 protected:
  // The ads mode and the language are static settings that outlive the engine, so they are put
  // back here or the next test would start with this one's.
  ~AdsTest() override {
    TestAds::SetMode(TestAdsMode::Ready);
    Application::SetLanguage("");
  }

  // The persistent ads object as the first scene makes it, with the test ads in `mode`, and
  // its first frame; the SDK's answers to the loads arrive with the second.
  void StartAds(TestAdsMode mode) {
    // The mode has to be set before the components exist, since the ads take it when they are
    // made.
    TestAds::SetMode(mode);
    GameObject* obj = GameObject::Create("AdsController");
    ads = obj->AddComponent<AdsController>();
    obj->AddComponent<AdHandler>();
    Frames(2);
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(AdsController::Instance.Get(), ads);
  }

  // Writes down every event of the rewarded video, with the frame it came on.
  void WatchVideo() {
    Api::RewardVideoAd& v = *ads->rewardVideo();
    // Each handler copies note, because this local is gone by the time an event fires; the
    // captured fixture is what must still be alive. Both vectors grow together, so frames[i]
    // belongs to events[i] until a test clears events alone.
    auto note = [this](std::string what) { events.push_back(what); frames.push_back(Time::frameCount()); };
    subs.push_back(v.OnAdOpened.Connect([note](Api::RewardVideoAd&) { note("opened"); }));
    subs.push_back(v.OnAdStarted.Connect([note](Api::RewardVideoAd&) { note("started"); }));
    subs.push_back(v.OnAdRewarded.Connect([note](Api::RewardVideoAd&, const Reward& r) {
      // The amount is cut to a whole number so that the text reads "rewarded coins 1" and not
      // "1.000000".
      note("rewarded " + r.Type + " " + std::to_string(static_cast<int>(r.Amount)));
    }));
    subs.push_back(v.OnAdCompleted.Connect([note](Api::RewardVideoAd&) { note("completed"); }));
    subs.push_back(v.OnAdClosed.Connect([note](Api::RewardVideoAd&) { note("closed"); }));
    subs.push_back(v.OnAdFailed.Connect(
        [note](Api::RewardVideoAd&, const FailedEventArgs& f) { note("failed " + f.Message); }));
    subs.push_back(v.OnAdLoaded.Connect([note](Api::RewardVideoAd&) { note("loaded"); }));
  }

  // Null when the client is not the desktop's test one, and also when no video is on show, so
  // tests use it to ask whether the ad is up.
  TestAdPanel* VideoPanel() const {
    auto* client = dynamic_cast<Desktop::TestRewardVideoAdClient*>(ads->rewardVideo()->client());
    return client ? client->panel() : nullptr;
  }
  TestAdPanel* InterstitialPanel() const {
    auto* client = dynamic_cast<Desktop::TestInterstitialAdClient*>(ads->interstitial()->client());
    return client ? client->panel() : nullptr;
  }
  // Null before the banner has loaded and after HideBanner, so a null strip means that no banner
  // is on screen.
  GameObject* BannerStrip() const {
    auto* client = dynamic_cast<Desktop::TestBannerAdClient*>(ads->banner()->client());
    return client ? client->strip() : nullptr;
  }

  // A press and a release at the same point make one click; the two frames play the two script
  // entries. What the click causes a frame later is not waited for here.
  void Tap(Vector2 at) {
    driver->SetScript({{true, at}, {false, at}});
    Frames(2);
  }
  // Closes the ad with its button; the SDK reports it on the frame after the click.
  void TapClose(TestAdPanel* panel) {
    ASSERT_TRUE(panel && panel->closeButton());
    // The layout must be up to date before worldRect is read, or the tap could land where the
    // button used to be.
    Canvas::ForceUpdateCanvases();
    Tap(RectTransform::Of(*panel->closeButton()->gameObject()).worldRect().center());
    Frame();
  }
  // A fresh engine, for a case that needs ads made in another mode.
  void NewEngine() {
    // The driver was built on a reference to the engine, so it goes first. The old engine is then
    // destroyed before the new one is built; assigning make_unique directly would have both alive
    // for a moment. The ads pointer still refers to the old engine's object until StartAds runs
    // again.
    driver.reset();
    engineInstance.reset();
    engineInstance = std::make_unique<Engine>();
    driver = std::make_unique<HeadlessDriver>(*engineInstance);
  }
  static bool Shows(const GameObject& obj, std::string_view text) {
    for (const Text* t : obj.GetComponentsInChildren<Text>())
      if (t->text == text) return true;
    return false;
  }
  // Runs the frames that take a full-screen ad past `seconds` of game time.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }

  // Belongs to its GameObject, not to the fixture.
  AdsController* ads = nullptr;
  Lines events;
  std::vector<int> frames;
  // Kept in the fixture so that the handlers last beyond WatchVideo; a test that watches again on
  // a new engine clears this first.
  std::vector<Subscription> subs;
};

// Builds the ads by hand instead of with StartAds, to look at the state before the first frame and
// between the first and the second.
TEST_F(AdsTest, TheFirstFrameLoadsEachKindOnceAndTheHandlerShowsTheBannerAtTheBottom) {
  std::vector<std::string> trace;
  Subscription traced = Utils::SdkTrace::Line.Connect([&](const std::string& l) { trace.push_back(l); });
  TestAds::SetMode(TestAdsMode::Ready);
  GameObject* obj = GameObject::Create("AdsController");
  ads = obj->AddComponent<AdsController>();
  obj->AddComponent<AdHandler>();
  ads->ShowBanner();
  EXPECT_EQ(ads->banner(), nullptr) << "before the first frame there is no banner, and showing it does nothing";
  EXPECT_FALSE(ads->IsRewardVideoLoaded());
  Frame();
  // The order shows that the controller makes and loads its ads before the handler asks for the
  // banner, within one frame. The earlier ShowBanner call left no line.
  EXPECT_EQ(trace, (Lines{"ad BannerAd LoadAd()", "ad InterstitialAd LoadAd()", "ad RewardVideoAd LoadAd()",
                          "ad BannerAd ShowAd()"}));
  EXPECT_EQ(ads->banner()->position, AdPosition::Bottom);
  EXPECT_EQ(ads->rewardVideo(), &Api::RewardVideoAd::Instance()) << "the video is the shared one";
  EXPECT_FALSE(ads->IsBannerLoaded()) << "the SDK answers on a later frame";
  EXPECT_EQ(BannerStrip(), nullptr);
  trace.clear();
  Frame();
  EXPECT_EQ(trace, (Lines{"ad BannerAd OnAdLoaded", "ad InterstitialAd OnAdLoaded", "ad RewardVideoAd OnAdLoaded"}));
  EXPECT_TRUE(ads->IsBannerLoaded() && ads->IsInterstitialLoaded() && ads->IsRewardVideoLoaded());
  ASSERT_TRUE(BannerStrip()) << "the banner asked for before it loaded shows once it has";
  Canvas::ForceUpdateCanvases();
  const Rect strip = RectTransform::Of(*BannerStrip()).worldRect();
  EXPECT_EQ(strip.y, 0);
  EXPECT_EQ(strip.width, Canvas::kReferenceResolution.x);
  EXPECT_EQ(Canvas::Of(*BannerStrip())->sortingOrder, Desktop::TEST_ADS_SORTING_ORDER);
  EXPECT_EQ(BannerStrip()->GetComponentInChildren<Text>()->text, "Test banner");
  trace.clear();
  // Two seconds of game time, enough for a repeated request to show up in the trace.
  Frames(120);
  EXPECT_EQ(trace, Lines{}) << "nothing is requested again";

  ads->ShowBanner(AdPosition::TopLeft);
  Canvas::ForceUpdateCanvases();
  // The rectangle's y is its lower edge and the strip is 150 high, so at the top the two add up to
  // the screen's height: with 1920 that puts y at 1770.
  EXPECT_EQ(RectTransform::Of(*BannerStrip()).worldRect().y + 150, Canvas::kReferenceResolution.y);
  EXPECT_EQ(ads->banner()->position, AdPosition::Bottom) << "a place asked for once leaves the banner's own";
  ads->HideBanner();
  Frame();
  EXPECT_EQ(BannerStrip(), nullptr);
}

TEST_F(AdsTest, ASecondControllerAndHandlerDestroyThemselves) {
  StartAds(TestAdsMode::Ready);
  // The second object has the same name as the first, so finding ads' own object by that name
  // afterwards shows which of the two survived.
  GameObject* second = GameObject::Create("AdsController");
  second->AddComponent<AdsController>();
  second->AddComponent<AdHandler>();
  Frame();
  EXPECT_EQ(Find("AdsController"), ads->gameObject());
  EXPECT_EQ(AdsController::Instance.Get(), ads);
  EXPECT_EQ(FindObjectsOfType<AdHandler>().size(), 1u);
}

TEST_F(AdsTest, TheBannerTakesNoPressSoTheScreenBelowGetsIt) {
  Canvas* screen = Canvas::Create("Screen");
  ButtonDef def = DefaultButtonDef();
  // Anchor and pivot are both at the bottom middle, so the button covers y from 0 to 120 and lies
  // wholly under the 150 pixel strip. The tap at y 60 hits both.
  def.rect = RectDef::At({0.5f, 0}, {0, 0}, {600, 120});
  def.rect.pivot = {0.5f, 0};
  int clicks = 0;
  CreateButton(*screen->gameObject(), def)->onClick.Subscribe([&] { ++clicks; });
  StartAds(TestAdsMode::Ready);
  ASSERT_TRUE(BannerStrip());
  Tap({540, 60});
  EXPECT_EQ(clicks, 1) << "a press on the banner reaches the button under it";
  // Asks the hit test directly as well: the strip must not be found at all, rather than be found
  // and pass the click on.
  EXPECT_EQ(EventSystem::current()->Raycast({540, 60})->gameObject()->name, "Button");
}

// The game's own start-up: the banner shows over the bottom of the level, and a stroke drawn
// across it still becomes a body, so plays recorded there replay the same.
class BannerOverPlayTest : public nimbrel::testing::GameplayTest {};

TEST_F(BannerOverPlayTest, AStrokeDrawnOverTheBannerStillBecomesABody) {
  WriteLevels({nimbrel::testing::MakeLevel(1, {-2, 3.5f}, {2, 3.5f})});
  nimbrel::GameManager& g = Play(1);
  // The strip appears once the SDK has answered the load, a frame after the request, and the
  // checks below need it on screen.
  Frame();
  ASSERT_TRUE(AdsController::Instance);
  auto* banner = dynamic_cast<Desktop::TestBannerAdClient*>(AdsController::Instance->banner()->client());
  ASSERT_TRUE(banner && banner->strip());
  // 4.7 units below the middle is 58 pixels up the screen, inside the 150 pixel strip.
  RunScript(Stroke({{-1, -4.7f}, {-0.5f, -4.7f}, {0, -4.7f}, {0.5f, -4.7f}, {1, -4.7f}}));
  ASSERT_EQ(g.listLine.size(), 1u);
  // A line in the list is not enough, as the stroke must also have been given its physics body.
  EXPECT_NE(g.listLine[0]->GetComponent<RigidBody2D>(), nullptr);
}

TEST_F(AdsTest, AVideoWatchedToTheEndRewardsTheCallbackOnceAndTheClosedOneDoesNot) {
  StartAds(TestAdsMode::Ready);
  WatchVideo();
  GameObject* panelOfTheScreen = GameObject::Create("CoinsPanel");
  std::vector<int> rewards;
  std::vector<FailedEventArgs> failures;
  LogCapture log;
  // Taken before the show, so that the first reports can be pinned to exactly the next frame.
  const int shownAt = Time::frameCount();
  ads->ShowRewardVideo(
      panelOfTheScreen, [&](int v) { rewards.push_back(v); }, [&](const FailedEventArgs& f) { failures.push_back(f); });
  ASSERT_TRUE(VideoPanel());
  EXPECT_FALSE(ads->IsRewardVideoLoaded()) << "the video on show is used up";
  EXPECT_EQ(events, Lines{}) << "the SDK reports on later frames";
  Frame();
  EXPECT_EQ(events, (Lines{"opened", "started"}));
  EXPECT_EQ(frames, (std::vector<int>{shownAt + 1, shownAt + 1}));
  EXPECT_EQ(VideoPanel()->countdown()->text, "Reward in 5 s");
  // With the frame above this makes 59, one short of a second. The next frame is the 60th: the
  // close button appears and the countdown drops from 5 to 4.
  Frames(58);
  EXPECT_FALSE(VideoPanel()->closeButton()->gameObject()->activeSelf()) << "no close button in the first second";
  Frame();
  EXPECT_TRUE(VideoPanel()->closeButton()->gameObject()->activeSelf());
  EXPECT_EQ(VideoPanel()->countdown()->text, "Reward in 4 s");
  // 240 more frames bring the total to 300, which is the full five seconds, and the reward is
  // still to come.
  Seconds(4);
  EXPECT_TRUE(rewards.empty()) << "the reward comes on the frame after the countdown ends";
  Frames(2);
  EXPECT_EQ(events, (Lines{"opened", "started", "rewarded coins 1", "completed"}));
  // The SDK's reward carries an amount of 1, but that number does not reach the screen's callback,
  // which must not use its argument as the amount.
  EXPECT_EQ(rewards, std::vector<int>{0}) << "the reward callback always hears 0";
  EXPECT_EQ(VideoPanel()->countdown()->text, "Reward earned");
  EXPECT_TRUE(log.Contains("HandleRewardVideoRewarded event received for 1 coins"));
  TapClose(VideoPanel());
  EXPECT_EQ(events, (Lines{"opened", "started", "rewarded coins 1", "completed", "closed", "loaded"}));
  EXPECT_EQ(VideoPanel(), nullptr);
  EXPECT_TRUE(ads->IsRewardVideoLoaded()) << "the SDK has the next video ready";
  EXPECT_TRUE(failures.empty());
  EXPECT_FLOAT_EQ(Prefs::GetFloat("r_amount", -1), 1) << "the first reward's amount is kept";

  // Closed early: no reward, and the game hears only that the video closed.
  events.clear();
  rewards.clear();
  ads->ShowRewardVideo(panelOfTheScreen, [&](int v) { rewards.push_back(v); });
  // Two seconds is past the first, when the close button appears, and well before the reward at
  // five.
  Seconds(2);
  TapClose(VideoPanel());
  // Runs past the point where the countdown would have ended, so a reward left pending by the
  // closed video would be caught.
  Seconds(5);
  EXPECT_EQ(events, (Lines{"opened", "started", "closed", "loaded"}));
  EXPECT_TRUE(rewards.empty());
}

TEST_F(AdsTest, ALaterRewardReachesTheLastStoredCallbackAgain) {
  StartAds(TestAdsMode::Ready);
  int rewards = 0;
  GameObject* owner = GameObject::Create("EndPanel");
  // The owner stays alive through both rewards; if it were destroyed, the stored callback would be
  // skipped.
  ads->ShowRewardVideo(owner, [&](int) { ++rewards; });
  // 306 frames, a few more than the 301 the reward needs.
  Seconds(5.1f);
  TapClose(VideoPanel());
  ASSERT_EQ(rewards, 1);
  // Another show that stores nothing: its reward still goes to the callback stored last.
  ads->rewardVideo()->ShowAd();
  Seconds(5.1f);
  EXPECT_EQ(rewards, 2);
}

TEST_F(AdsTest, ARewardWithNoCallbackEverStoredOnlyLogs) {
  StartAds(TestAdsMode::Ready);
  LogCapture log;
  // Goes straight to the video, past ShowRewardVideo, so no callback is ever handed to the
  // controller.
  ads->rewardVideo()->ShowAd();
  Seconds(5);
  Frame();
  Lines lines;
  for (const auto& l : log.lines()) lines.push_back(l.text);
  // The whole log is compared, so a warning about the missing callback would fail the test as
  // well.
  EXPECT_EQ(lines, (Lines{"HandleRewardVideoOpened event received", "HandleRewardVideoStarted event received",
                          "HandleRewardVideoRewarded event received for 1 coins", "admanager: ShowRewardedPopUp"}));
  // Five frames are 0.083 s and the two below make 0.117 s, so the pair brackets the tenth of a
  // second. The shorter log line already written does not contain the longer one searched for
  // here.
  Frames(5);
  EXPECT_FALSE(log.Contains("admanager: ShowRewardedPopUp1")) << "a tenth of a second is not over";
  Frames(2);
  EXPECT_TRUE(log.Contains("admanager: ShowRewardedPopUp1"));
  EXPECT_EQ(Toast::instance(), nullptr) << "the pop-up shows the player nothing";
}

// The screen that asked for the video goes before the SDK reports: its callbacks are
// skipped, never called into a destroyed screen.
TEST_F(AdsTest, CallbacksOfADestroyedScreenAreSkipped) {
  struct Case {
    const char* name;
    TestAdsMode mode;
    bool destroyOwner;
    int rewards, failures;
  };
  // Success and failure are each tried with the owner alive and gone, since both callbacks depend
  // on the same owner.
  const Case cases[] = {
      {"reward, panel alive", TestAdsMode::Ready, false, 1, 0},
      {"reward, panel gone", TestAdsMode::Ready, true, 0, 0},
      {"failure, panel alive", TestAdsMode::Fail, false, 0, 1},
      {"failure, panel gone", TestAdsMode::Fail, true, 0, 0},
  };
  for (const Case& c : cases) {
    // Each case on an engine of its own: the mode is taken when the ads are made.
    NewEngine();
    StartAds(c.mode);
    struct Panel {
      int rewards = 0, failures = 0;
    };
    auto* panel = new Panel;  // freed with its object below; a late call would read freed memory
    GameObject* owner = GameObject::Create("CoinsPanel");
    // The owner is passed beside the callbacks because a lambda holding a raw pointer cannot tell
    // that its screen has gone.
    ads->ShowRewardVideo(
        owner, [panel](int) { ++panel->rewards; }, [panel](const FailedEventArgs&) { ++panel->failures; });
    // Closed before the SDK's first report: what the panel heard is 0 each.
    int rewards = 0, failures = 0;
    if (c.destroyOwner) {
      // Destroyed after the show was asked for and before a frame has run, so the SDK's report is
      // still on its way when the owner goes.
      DestroyImmediate(owner);
      delete panel;
      panel = nullptr;
    }
    LogCapture log;
    // 312 frames, enough for the reward at the end of the countdown as well as for the early
    // failure.
    Seconds(5.2f);
    if (panel) {
      // The counts are copied out before the panel is freed, as the checks below run for both
      // kinds of case.
      rewards = panel->rewards;
      failures = panel->failures;
      delete panel;
    }
    EXPECT_EQ(rewards, c.rewards) << c.name;
    EXPECT_EQ(failures, c.failures) << c.name;
    EXPECT_EQ(log.Contains("callback is skipped: the screen that gave it is gone"), c.destroyOwner) << c.name;
  }
}

TEST_F(AdsTest, WithNoVideoReadyThePlayerIsToldInTheirLanguage) {
  struct Case {
    const char* name;
    // Set afresh for each row, so a row does not depend on the one before it.
    const char* locale;  // $LANGUAGE, the system's preferred locales
    const char* lang;    // --lang, or nullptr
    bool withFailure;
    const char* toast;
  };
  // The last three rows set a language that differs from the system's or names a script, in both
  // directions: zh-Hant over en_US gives Chinese, en over zh_TW gives English.
  const Case cases[] = {
      {"Traditional Chinese by the locale", "zh_TW", nullptr, true, kNotReadyChinese},
      {"Traditional Chinese by the locale, no failure callback", "zh_TW", nullptr, false, kNotReadyChinese},
      {"Hong Kong", "zh_HK", nullptr, true, kNotReadyChinese},
      {"Simplified Chinese", "zh_CN", nullptr, true, kNotReadyChinese},
      {"English", "en_US", nullptr, true, kNotReady},
      {"German", "de_DE", nullptr, true, kNotReady},
      {"--lang zh-Hant over an English system", "en_US", "zh-Hant", true, kNotReadyChinese},
      {"--lang zh-Hans", "en_US", "zh-Hans", true, kNotReadyChinese},
      {"--lang en over a Chinese system", "zh_TW", "en", true, kNotReady},
  };
  const char* outer = std::getenv("LANGUAGE");
  // Copied because the pointer from getenv may not survive setenv. After this, outer only tells
  // whether the variable was set at all.
  const std::string saved = outer ? outer : "";
  // One set of ads serves every row, since the language is looked up at each show and not when the
  // ads are made.
  StartAds(TestAdsMode::None);
  for (const Case& c : cases) {
    setenv("LANGUAGE", c.locale, 1);
    // An empty language lifts the override, so a row without --lang follows the locale.
    Application::SetLanguage(c.lang ? c.lang : "");
    std::vector<std::string> trace;
    Subscription traced = Utils::SdkTrace::Line.Connect([&](const std::string& l) { trace.push_back(l); });
    std::optional<FailedEventArgs> failure;
    bool rewarded = false;
    LogCapture log;
    AdsController::onFail onfail;
    if (c.withFailure) onfail = [&](const FailedEventArgs& f) { failure = f; };
    // A null owner does not count as a destroyed screen, so the failure callback still runs. It is
    // left empty in the row without one, and the toast must appear all the same.
    ads->ShowRewardVideo(nullptr, [&](int) { rewarded = true; }, onfail);
    // The {:?} format puts quotes round the text as the trace does. The toast is the single line:
    // no show is sent to the SDK and no new load is asked for.
    EXPECT_EQ(trace, (Lines{fmt::format("toast {:?}", c.toast)})) << c.name;
    ASSERT_TRUE(Toast::instance()) << c.name;
    EXPECT_EQ(Toast::instance()->currentMessage(), c.toast) << c.name;
    EXPECT_TRUE(log.Contains(kNotReady)) << c.name;
    EXPECT_EQ(failure.has_value(), c.withFailure) << c.name << ": the failure comes at once";
    if (failure) {
      EXPECT_EQ(failure->Code, 1) << c.name;
      // The SDK was not asked, so there is no message of its own to pass on; a screen that prints
      // the message would print nothing.
      EXPECT_EQ(failure->Message, "") << c.name;
    }
    EXPECT_FALSE(rewarded) << c.name;
    // 126 frames let the toast finish, so the next row checks a toast of its own.
    Seconds(2.1f);  // the toast is over
  }
  // A variable that was not set is removed again, which is not the same as leaving it empty.
  if (outer) setenv("LANGUAGE", saved.c_str(), 1);
  else unsetenv("LANGUAGE");
}

TEST_F(AdsTest, AnInterstitialShowsWhenOneIsLoadedHoweverRecentlyTheLastOne) {
  StartAds(TestAdsMode::Ready);
  int opened = 0, closed = 0;
  ads->OnInterstitialAdOpened = [&] { ++opened; };
  ads->OnInterstitialAdClosed = [&] { ++closed; };
  // The second round starts straight after the first ad closes, so a minimum wait between
  // interstitials would fail it.
  for (int round = 0; round < 2; ++round) {
    ads->ShowInterstitial();
    ASSERT_TRUE(InterstitialPanel()) << round;
    EXPECT_TRUE(Shows(*InterstitialPanel()->gameObject(), "Test interstitial"));
    Frame();
    EXPECT_EQ(opened, round + 1);
    // Asked for while the first is still up: it must neither open another nor queue one, which
    // would show up in the count a frame later.
    ads->ShowInterstitial();
    Frame();
    EXPECT_EQ(opened, round + 1) << "one on show is not shown again";
    // The two single frames above and these 57 make 59, so the close button is still hidden; the
    // next frame completes the second and shows it.
    Frames(57);
    EXPECT_FALSE(InterstitialPanel()->closeButton()->gameObject()->activeSelf()) << round;
    Frame();
    TapClose(InterstitialPanel());
    EXPECT_EQ(closed, round + 1);
    EXPECT_EQ(InterstitialPanel(), nullptr);
    EXPECT_TRUE(ads->IsInterstitialLoaded()) << "the next one is ready at once";
  }
}

TEST_F(AdsTest, AnInterstitialFullScreenTakesEveryPress) {
  Canvas* screen = Canvas::Create("Screen");
  int clicks = 0;
  CreateButton(*screen->gameObject(), DefaultButtonDef())->onClick.Subscribe([&] { ++clicks; });
  StartAds(TestAdsMode::Ready);
  ads->ShowInterstitial();
  Frame();
  // The button lies under this point, as the same tap at the end proves, so zero clicks means that
  // the ad took the press.
  Tap({540, 960});
  EXPECT_EQ(clicks, 0);
  // The close button has to have appeared before TapClose can press it.
  Seconds(1);
  TapClose(InterstitialPanel());
  Tap({540, 960});
  EXPECT_EQ(clicks, 1) << "once it is closed the screen takes presses again";
}

TEST_F(AdsTest, ShowAdIsADelayedCallByNameOnTheHandler) {
  StartAds(TestAdsMode::Ready);
  EXPECT_TRUE(AdHandler::Instance->IsRewardedAdReady());
  // The method is found by its name as text, so renaming ShowAd without this string would still
  // compile.
  AdHandler::Instance->Invoke("ShowAd", AdHandler::SHOW_AD_DELAY);
  // 29 frames are 0.483 s and 31 are 0.517 s, so the two checks bracket a delay of half a second.
  Frames(29);
  EXPECT_EQ(InterstitialPanel(), nullptr);
  Frames(2);
  EXPECT_NE(InterstitialPanel(), nullptr);
}

// What each --ads mode does: loads, shows and the events they report.
TEST_F(AdsTest, EachModeLoadsAndShowsAsItSays) {
  struct Case {
    TestAdsMode mode;
    bool banner, interstitial, video;  // loaded
    // Apart from the loaded flags because the two can differ: in Fail mode the banner loads and
    // yet no strip is shown.
    bool stripShown;
    Lines videoEvents;  // of a show asked for straight away
  };
  // Quiet differs from Ready in the interstitial alone. None fails at loading and Fail at showing,
  // which is why their videos report different messages.
  const Case cases[] = {
      {TestAdsMode::Ready, true, true, true, true, {"opened", "started"}},
      {TestAdsMode::Quiet, true, false, true, true, {"opened", "started"}},
      {TestAdsMode::None, false, false, false, false, {"failed no ad loaded"}},
      {TestAdsMode::Fail, true, true, true, false, {"failed test failure"}},
  };
  for (const Case& c : cases) {
    NewEngine();
    const char* name = Desktop::TestAdsModeName(c.mode);
    StartAds(c.mode);
    EXPECT_EQ(ads->IsBannerLoaded(), c.banner) << name;
    EXPECT_EQ(ads->IsInterstitialLoaded(), c.interstitial) << name;
    EXPECT_EQ(ads->IsRewardVideoLoaded(), c.video) << name;
    EXPECT_EQ(BannerStrip() != nullptr, c.stripShown) << name;
    ads->ShowInterstitial();
    // The panel is there as soon as the call returns, with no frame in between, and loaded is not
    // enough in Fail mode.
    EXPECT_EQ(InterstitialPanel() != nullptr, c.interstitial && c.mode != TestAdsMode::Fail) << name;
    events.clear();
    // Drops the watchers of the previous row's engine before new ones are connected, or events
    // could be written down twice.
    subs.clear();
    WatchVideo();
    // Shown on the SDK object itself: with None, the controller's ShowRewardVideo would stop at
    // the toast and the video would report no failure event.
    ads->rewardVideo()->ShowAd();
    Frame();
    EXPECT_EQ(events, c.videoEvents) << name;
  }
}

TEST_F(AdsTest, TheTraceHasALineForEachLoadShowCloseRewardAndToast) {
  std::vector<std::string> trace;
  // Connected before StartAds so that the first loads are in the trace.
  Subscription traced = Utils::SdkTrace::Line.Connect([&](const std::string& l) { trace.push_back(l); });
  StartAds(TestAdsMode::Ready);
  // An empty reward callback is allowed; the reward is still reported and traced.
  ads->ShowRewardVideo(nullptr, {});
  Seconds(5.1f);
  TapClose(VideoPanel());
  ads->ShowInterstitial();
  Seconds(1.1f);
  TapClose(InterstitialPanel());
  // After each close comes OnAdLoaded with no LoadAd() before it: the test SDK readies the next ad
  // by itself. The lists are compared whole, so an extra or reordered line fails.
  const Lines expected = {
      "ad BannerAd LoadAd()",
      "ad InterstitialAd LoadAd()",
      "ad RewardVideoAd LoadAd()",
      "ad BannerAd ShowAd()",
      "ad BannerAd OnAdLoaded",
      "ad InterstitialAd OnAdLoaded",
      "ad RewardVideoAd OnAdLoaded",
      "ad RewardVideoAd ShowAd()",
      "ad RewardVideoAd OnAdOpened",
      "ad RewardVideoAd OnAdStarted",
      "ad RewardVideoAd OnAdRewarded \"coins\" 1",
      "ad RewardVideoAd OnAdCompleted",
      "ad RewardVideoAd OnAdClosed",
      "ad RewardVideoAd OnAdLoaded",
      "ad InterstitialAd ShowAd()",
      "ad InterstitialAd OnAdOpened",
      "ad InterstitialAd OnAdClosed",
      "ad InterstitialAd OnAdLoaded",
  };
  EXPECT_EQ(trace, expected);
}

// Has no engine fixture, so the playback part below sets the resource root and the data folder and
// closes the preferences itself.
TEST(ReplayAdsModeTest, ARecordingKeepsTheModeItWasMadeInAndPlaysUnderIt) {
  for (TestAdsMode mode : {TestAdsMode::Ready, TestAdsMode::Quiet, TestAdsMode::None, TestAdsMode::Fail}) {
    nimbrel::Replay r;
    r.level = 1;
    r.ads = mode;
    auto back = nimbrel::Replay::Parse(r.ToJson());
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->ads, mode) << Desktop::TestAdsModeName(mode);
  }
  // Left without its closing brace so that each case can add an "ads" field or none.
  const std::string head = R"({"format":"nimbrel-replay","version":1,"level":1,"dt":0.02,"frames":[])";
  auto old = nimbrel::Replay::Parse(head + "}");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->ads, TestAdsMode::Ready) << "a file from before the field was made with ready";
  // Raw JSON values: an unknown word, a number, null and a name in the wrong case. A null is
  // refused, unlike a missing field, which means ready.
  for (const char* bad : {R"("loud")", "1", "null", R"("Ready")"}) {
    auto parsed = nimbrel::Replay::Parse(head + R"(,"ads":)" + bad + "}");
    EXPECT_FALSE(parsed) << bad;
  }

  // Played back, the ads do what they did then, and the run's own mode stays as it was.
  TempDir dir;
  Resources::SetRoot(std::filesystem::path(NIMBREL_SOURCE_DIR) / "Assets/_NimbrelGame/Resources");
  Application::SetDataFolder(dir.path());
  nimbrel::Replay quiet;
  quiet.level = 1;
  quiet.ads = TestAdsMode::Quiet;
  std::FILE* trace = std::tmpfile();
  ASSERT_TRUE(trace);
  nimbrel::PlayOptions options;
  // A tenth of a second is enough, as the loads are answered on the second frame.
  options.seconds = 0.1;
  options.trace = trace;
  nimbrel::PlayReplay(quiet, options);
  // The stream was just written to, so it has to be repositioned before it may be read, and the
  // text starts at its beginning.
  std::rewind(trace);
  std::string text;
  // An int, not a char, so that EOF stays distinct from every byte.
  for (int ch; (ch = std::fgetc(trace)) != EOF;) text += static_cast<char>(ch);
  std::fclose(trace);
  // Quiet leaves the interstitial unfilled while the video still loads, so the two lines together
  // tell it from the other modes.
  EXPECT_NE(text.find(R"(ad InterstitialAd OnAdFailed 0 "no fill")"), std::string::npos) << text;
  EXPECT_NE(text.find("ad RewardVideoAd OnAdLoaded"), std::string::npos) << text;
  EXPECT_EQ(TestAds::mode(), TestAdsMode::Ready);
  // Closed while the temporary folder still exists; dir is destroyed when the test returns.
  Prefs::Close();
}

}  // namespace
