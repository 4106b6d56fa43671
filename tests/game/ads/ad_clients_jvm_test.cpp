// The ad objects over the JNI clients, against the SDK's stand-in on a real Java VM: the calls
// and their arguments, the position objects, and the listener calls coming back.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "game/ads/ad_handler.h"
#include "game/ads/ads_controller.h"
#include "game/ads/android_ad_clients.h"
#include "game/ads/banner_ad.h"
#include "game/ads/interstitial_ad.h"
#include "game/ads/reward_video_ad.h"
#include "game/sdk/tolva_client_factory.h"
#include "tests/support/jvm/jvm_fixture.h"

using namespace engine;
using namespace Tolva;
using Common::AdPosition;
using Common::FailedEventArgs;
using Common::Reward;
using nimbrel::testing::JvmTest;

namespace {

using Lines = std::vector<std::string>;

// Drives banner, interstitial and reward video objects through JNI and checks both directions: the
// calls they make into the SDK, recorded as text, and the listener calls that come back as events.
// LoadAd has to come before a listener call, since it is what hands the SDK the listener. A
// listener call on the game thread is delivered at once, while one from a Java thread waits for
// the next frame. Subscriptions are held by the fixture, so they last beyond the test body unless
// it clears them.
class AdClientsJvmTest : public JvmTest {
 protected:
  void TearDown() override {
    // The subscriptions go before the base class takes its part down. Ad objects in the test
    // bodies are locals and already destroyed by now, so a subscription has to tolerate outliving
    // its event.
    subs.clear();
    JvmTest::TearDown();
  }

  // Writes down each event of `video`, and whether it came off the game thread.
  void Watch(Api::RewardVideoAd& video) {
    // Taken from the caller, so Watch has to be called on the game thread. A handler that runs
    // elsewhere adds a suffix to its line, and a plain comparison of heard then fails.
    const auto game = std::this_thread::get_id();
    auto note = [this, game](std::string what) {
      if (std::this_thread::get_id() != game) what += " (off the game thread)";
      heard.push_back(std::move(what));
    };
    subs.push_back(video.OnAdLoaded.Connect([note](Api::RewardVideoAd&) { note("loaded"); }));
    subs.push_back(video.OnAdFailed.Connect([note](Api::RewardVideoAd&, const FailedEventArgs& f) {
      note("failed " + std::to_string(f.Code) + " " + f.Message);
    }));
    subs.push_back(video.OnAdOpened.Connect([note](Api::RewardVideoAd&) { note("opened"); }));
    subs.push_back(video.OnAdStarted.Connect([note](Api::RewardVideoAd&) { note("started"); }));
    subs.push_back(video.OnAdRewarded.Connect([note](Api::RewardVideoAd&, const Reward& r) {
      // The {} of fmt writes a whole amount as 5, where std::to_string would write a
      // floating-point one as 5.000000.
      note("rewarded " + r.Type + " " + fmt::format("{}", r.Amount));
    }));
    subs.push_back(video.OnAdClosed.Connect([note](Api::RewardVideoAd&) { note("closed"); }));
    subs.push_back(video.OnAdLeavingApplication.Connect([note](Api::RewardVideoAd&) { note("left"); }));
    subs.push_back(video.OnAdCompleted.Connect([note](Api::RewardVideoAd&) { note("completed"); }));
  }

  Lines heard;
  std::vector<Subscription> subs;
};

TEST_F(AdClientsJvmTest, EveryCallReachesTheSdkWithItsArgumentsInOrder) {
  Api::BannerAd banner(AdPosition::Bottom);
  Api::InterstitialAd interstitial;
  auto video = std::make_unique<Api::RewardVideoAd>(TolvaClientFactory::GetRewardVideoAdClient());
  ASSERT_TRUE(dynamic_cast<Android::BannerAdClient*>(banner.client())) << "with a VM the factory builds the JNI clients";
  ASSERT_TRUE(dynamic_cast<Android::InterstitialAdClient*>(interstitial.client()));
  ASSERT_TRUE(dynamic_cast<Android::RewardVideoAdClient*>(video->client()));
  EXPECT_EQ(TakeCalls(), (Lines{"<init>()", "<init>()", "<init>()"})) << "each client makes its SDK object";
  struct Case {
    const char* name;
    std::function<void()> call;
    Lines calls;
  };
  // The rows run in order on the same three objects. A position given to ShowAd holds for that
  // call alone: the LoadAd after ShowAd(TopLeft) still asks for BOTTOM, the one from the
  // constructor. An empty list means that nothing reaches the SDK, as with SetUserId.
  const Case cases[] = {
      {"banner LoadAd", [&] { banner.LoadAd(); }, {"loadBannerAd(act, BOTTOM, OnAdListener#1)"}},
      {"banner IsLoaded", [&] { banner.IsLoaded(); }, {"isBannerAdLoaded(act)"}},
      {"banner ShowAd", [&] { banner.ShowAd(); }, {"showBannerAd(act)"}},
      {"banner ShowAd(TopLeft)", [&] { banner.ShowAd(AdPosition::TopLeft); }, {"showBannerAd(act, TOPLEFT)"}},
      {"banner LoadAd after ShowAd(TopLeft)", [&] { banner.LoadAd(); }, {"loadBannerAd(act, BOTTOM, OnAdListener#1)"}},
      {"banner HideAd", [&] { banner.HideAd(); }, {"hideBannerAd(act)"}},
      {"banner Destroy", [&] { banner.Destroy(); }, {"destroyBannerAd(act)"}},
      {"interstitial LoadAd", [&] { interstitial.LoadAd(); }, {"loadInterstitialAd(act, OnAdListener#1)"}},
      {"interstitial IsLoaded", [&] { interstitial.IsLoaded(); }, {"isInterstitialAdLoaded(act)"}},
      {"interstitial ShowAd", [&] { interstitial.ShowAd(); }, {"showInterstitialAd(act)"}},
      {"interstitial Destroy", [&] { interstitial.Destroy(); }, {"destroyInterstitialAd(act)"}},
      {"video LoadAd", [&] { video->LoadAd(); }, {"loadRewardVideoAd(act, OnAdListener#1)"}},
      {"video IsLoaded", [&] { video->IsLoaded(); }, {"isRewardVideoAdLoaded(act)"}},
      {"video ShowAd", [&] { video->ShowAd(); }, {"showRewardVideoAd(act)"}},
      {"video SetUserId", [&] { video->SetUserId("player"); }, {}},
  };
  for (const Case& c : cases) {
    ResetRecord();  // numbers the listener objects from 1 again
    c.call();
    EXPECT_EQ(TakeCalls(), c.calls) << c.name;
  }
  // Each kind hands the SDK a listener of its own.
  banner.LoadAd();
  interstitial.LoadAd();
  video->LoadAd();
  EXPECT_EQ(TakeCalls(), (Lines{"loadBannerAd(act, BOTTOM, OnAdListener#1)", "loadInterstitialAd(act, OnAdListener#2)",
                                "loadRewardVideoAd(act, OnAdListener#3)"}));
}

TEST_F(AdClientsJvmTest, EachPositionIsTheSdkObjectOfItsNameInUpperCase) {
  struct Case {
    AdPosition position;
    const char* object;
  };
  const Case cases[] = {
      {AdPosition::NONE, "NONE"},           {AdPosition::Top, "TOP"},
      {AdPosition::Bottom, "BOTTOM"},       {AdPosition::TopLeft, "TOPLEFT"},
      {AdPosition::TopRight, "TOPRIGHT"},   {AdPosition::BottomLeft, "BOTTOMLEFT"},
      {AdPosition::BottomRight, "BOTTOMRIGHT"}, {AdPosition::Center, "CENTER"},
      {AdPosition::LeftCenter, "LEFTCENTER"}, {AdPosition::RightCenter, "RIGHTCENTER"},
      {AdPosition::TopCenter, "TOPCENTER"}, {AdPosition::BottomCenter, "BOTTOMCENTER"},
  };
  for (const Case& c : cases) {
    // LoadAd takes its position from the constructor and ShowAd from its argument, so a fresh
    // banner per case puts the same position through both ways.
    Api::BannerAd banner(c.position);
    ResetRecord();
    banner.LoadAd();
    banner.ShowAd(c.position);
    EXPECT_EQ(TakeCalls(), (Lines{fmt::format("loadBannerAd(act, {}, OnAdListener#1)", c.object),
                                  fmt::format("showBannerAd(act, {})", c.object)}))
        << c.object;
  }
}

TEST_F(AdClientsJvmTest, TheLoadedQueriesGiveTheSdksAnswer) {
  Api::BannerAd banner(AdPosition::Bottom);
  Api::InterstitialAd interstitial;
  Api::RewardVideoAd video(TolvaClientFactory::GetRewardVideoAdClient());
  EXPECT_FALSE(banner.IsLoaded() || interstitial.IsLoaded() || video.IsLoaded());
  SdkAdLoaded("banner", true);
  SdkAdLoaded("video", true);
  EXPECT_TRUE(banner.IsLoaded());
  EXPECT_FALSE(interstitial.IsLoaded());
  EXPECT_TRUE(video.IsLoaded());
  // The SDK side has just answered true for the video, so the false below comes from the exception
  // and not from the ad's state.
  SdkThrowFrom("isRewardVideoAdLoaded", "no network");
  LogCapture log;
  EXPECT_FALSE(video.IsLoaded()) << "a Java exception reads as not loaded";
  EXPECT_TRUE(log.Contains("no network", LogLevel::Error));
}

TEST_F(AdClientsJvmTest, ListenerCallsBecomeTheVideosEventsWithTheirPayloads) {
  Api::RewardVideoAd video(TolvaClientFactory::GetRewardVideoAdClient());
  Watch(video);
  video.LoadAd();
  struct Case {
    const char* call;
    const char* text;
    Lines heard;
  };
  // The true returned by CallAdListener does not mean that an event was raised: onAdOpening
  // returns it too, yet nothing is heard. The failure call brings only a text, so the code is
  // reported as 0, and the Chinese character checks that the text survives the way from Java.
  const Case cases[] = {
      {"onAdLoaded", "", {"loaded"}},
      {"onAdFailed", "no fill 无", {"failed 0 no fill 无"}},
      {"onAdOpened", "", {"opened"}},
      {"onAdOpening", "", {}},
      {"onAdStarted", "", {"started"}},
      {"onAdClosed", "", {"closed"}},
      {"onAdLeftApplication", "", {"left"}},
      {"onAdCompleted", "", {"completed"}},
  };
  for (const Case& c : cases) {
    heard.clear();
    ASSERT_TRUE(CallAdListener("video", c.call, c.text)) << c.call;
    EXPECT_EQ(heard, c.heard) << c.call << ": a call on the game thread is delivered at once";
  }
}

// The first reward, 5, is stored under r_amount. The second brings 10 but is reported with the
// stored 5, while its own type, hearts, comes through.
TEST_F(AdClientsJvmTest, TheFirstRewardAmountIsKeptAndReportedForEveryLaterOne) {
  Api::RewardVideoAd video(TolvaClientFactory::GetRewardVideoAdClient());
  Watch(video);
  video.LoadAd();
  // A value left in the preferences would stand in the way of the first amount, so the key has to
  // be absent at the start.
  EXPECT_FALSE(Prefs::HasKey("r_amount"));
  ASSERT_TRUE(CallAdListener("video", "onAdRewarded", "coins", 5));
  ASSERT_TRUE(CallAdListener("video", "onAdRewarded", "hearts", 10));
  EXPECT_EQ(heard, (Lines{"rewarded coins 5", "rewarded hearts 5"}));
  EXPECT_FLOAT_EQ(Prefs::GetFloat("r_amount", -1), 5);
}

TEST_F(AdClientsJvmTest, BannersAndInterstitialsAnswerOnlyTheCallsTheyKnow) {
  Api::BannerAd banner(AdPosition::Bottom);
  Api::InterstitialAd interstitial;
  Lines got;
  subs.push_back(banner.OnAdOpened.Connect([&](Api::BannerAd& s) {
    EXPECT_EQ(&s, &banner) << "the banner raises its events as their sender";
    got.push_back("banner opened");
  }));
  subs.push_back(banner.OnAdLeavingApplication.Connect([&](Api::BannerAd&) { got.push_back("banner left"); }));
  subs.push_back(interstitial.OnAdFailed.Connect([&](Api::InterstitialAd&, const FailedEventArgs& f) {
    got.push_back("interstitial failed " + std::to_string(f.Code) + " " + f.Message);
  }));
  subs.push_back(interstitial.OnAdClosed.Connect([&](Api::InterstitialAd&) { got.push_back("interstitial closed"); }));
  banner.LoadAd();
  interstitial.LoadAd();
  // Java may make these four calls on either kind, but they must raise none of the events
  // subscribed above, and a reward sent to the wrong kind of ad must not store an amount.
  for (const char* call : {"onAdStarted", "onAdRewarded", "onAdCompleted", "onAdOpening"}) {
    ASSERT_TRUE(CallAdListener("banner", call, "coins", 1));
    ASSERT_TRUE(CallAdListener("interstitial", call, "coins", 1));
  }
  EXPECT_EQ(got, Lines{});
  EXPECT_FALSE(Prefs::HasKey("r_amount"));
  CallAdListener("banner", "onAdOpened");
  CallAdListener("banner", "onAdLeftApplication");
  CallAdListener("interstitial", "onAdFailed", "timeout");
  CallAdListener("interstitial", "onAdClosed");
  EXPECT_EQ(got, (Lines{"banner opened", "banner left", "interstitial failed 0 timeout", "interstitial closed"}));
}

TEST_F(AdClientsJvmTest, ListenerCallsFromAJavaThreadArriveOnTheGameThreadInOrder) {
  Api::RewardVideoAd video(TolvaClientFactory::GetRewardVideoAdClient());
  Watch(video);
  video.LoadAd();
  AnswerFromOwnThread(true);
  for (const char* call : {"onAdOpened", "onAdStarted"}) CallAdListener("video", call);
  CallAdListener("video", "onAdRewarded", "coins", 5);
  for (const char* call : {"onAdCompleted", "onAdClosed"}) CallAdListener("video", call);
  // Waits until the Java thread has made its calls; without this the empty list below could merely
  // mean that they had not come yet.
  AwaitAnswers();
  EXPECT_EQ(heard, Lines{}) << "nothing reaches the game off its thread";
  Frame();
  EXPECT_EQ(heard, (Lines{"opened", "started", "rewarded coins 5", "completed", "closed"}));
  EXPECT_FLOAT_EQ(Prefs::GetFloat("r_amount", -1), 5) << "stored on the game thread";
}

TEST_F(AdClientsJvmTest, AListenerCallForAClientThatIsGoneIsDropped) {
  struct Case {
    const char* name;
    bool fromJavaThread;
  };
  // A call can miss its client in two ways: it is made after the client is destroyed, or it is
  // made in time but still waits for a frame when the client goes.
  const Case cases[] = {{"on the game thread", false}, {"from a Java thread", true}};
  for (const Case& c : cases) {
    auto gone = std::make_unique<Api::InterstitialAd>();
    gone->LoadAd();  // the SDK keeps this client's listener
    AnswerFromOwnThread(c.fromJavaThread);
    if (c.fromJavaThread) {
      CallAdListener("interstitial", "onAdClosed");
      AwaitAnswers();  // posted while the client still lives
    }
    // In the Java thread case the call is already queued here, so whether the client still lives
    // has to be checked on delivery, not on posting.
    gone.reset();
    // A new client may take the old one's handle slot; the generation tells them apart.
    Api::InterstitialAd next;
    int closed = 0;
    subs.push_back(next.OnAdClosed.Connect([&](Api::InterstitialAd&) { ++closed; }));
    LogCapture log;
    if (!c.fromJavaThread) CallAdListener("interstitial", "onAdClosed");
    Frame();
    EXPECT_EQ(closed, 0) << c.name;
    EXPECT_TRUE(log.Contains("onAdClosed for an ad client that is gone; dropped")) << c.name;
    // The handler refers to closed, which ends with this round, so it is disconnected first.
    subs.clear();
  }
}

TEST_F(AdClientsJvmTest, TheControllerLoadsEachKindOnceAtItsFirstFrameAndTheHandlerShowsTheBanner) {
  GameObject* obj = GameObject::Create("AdsController");
  auto* ads = obj->AddComponent<nimbrel::AdsController>();
  obj->AddComponent<nimbrel::AdHandler>();
  // Reading the record empties it, so the lines below come from the first frame alone.
  TakeCalls();
  Frame();
  EXPECT_EQ(TakeCalls(), (Lines{"<init>()", "loadBannerAd(act, BOTTOM, OnAdListener#1)", "<init>()",
                                "loadInterstitialAd(act, OnAdListener#2)", "<init>()",
                                "loadRewardVideoAd(act, OnAdListener#3)", "showBannerAd(act)"}));
  Frames(30);
  EXPECT_EQ(TakeCalls(), Lines{}) << "no ad is requested again";

  // The rewarded-video flow, with the SDK's report of the reward arriving from its thread.
  SdkAdLoaded("video", true);
  int rewards = 0;
  // One sum checks both the count and the argument: a single call with 0 gives 1, a second would
  // give 2, and any other value adds 100.
  ads->ShowRewardVideo(obj, [&](int v) { rewards += v == 0 ? 1 : 100; });
  EXPECT_EQ(TakeCalls(), (Lines{"isRewardVideoAdLoaded(act)", "showRewardVideoAd(act)"}));
  AnswerFromOwnThread(true);
  CallAdListener("video", "onAdRewarded", "coins", 20);
  AwaitAnswers();
  // The reward of 20 waits in the queue until this frame, and the callback then gets 0 rather than
  // the amount.
  Frame();
  EXPECT_EQ(rewards, 1);
  SdkAdLoaded("interstitial", true);
  // The handler asks whether the interstitial is loaded before showing it, in the same order as
  // the video above.
  nimbrel::AdHandler::Instance->ShowAd();
  EXPECT_EQ(TakeCalls(), (Lines{"isInterstitialAdLoaded(act)", "showInterstitialAd(act)"}));
}

}  // namespace
