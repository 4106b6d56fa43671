/*
 * Plays the part of the ad SDK with three clients whose answers depend on the mode each took when
 * it was made. Shows and hides change the screen at once, while events are posted through Later
 * and raised afterwards. A finished load sets loaded_; a full-screen show spends it and puts up a
 * TestAdPanel, whose callbacks post the closing events and start the next load. The banner instead
 * keeps its load and redraws its strip as asked.
 */
#include "game/ads/test_ads.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/ads/ad_texts.h"
#include "game/support/localization.h"

namespace Tolva::Desktop {

using Common::AdPosition;
using Common::FailedEventArgs;
namespace AdTexts = nimbrel::AdTexts;

namespace {

// Read when a client is constructed, so SetMode affects only clients made afterwards.
TestAdsMode gMode = TestAdsMode::Ready;

struct ModeName {
  TestAdsMode mode;
  std::string_view name;
};
// TestAdsModeName hands out name.data() as a C string, so these names must stay null-terminated
// literals.
constexpr ModeName kModes[] = {
    {TestAdsMode::Ready, "ready"}, {TestAdsMode::Quiet, "quiet"}, {TestAdsMode::None, "none"}, {TestAdsMode::Fail, "fail"}};

// Runs `f` on the client at the next frame's post point, if the client still lives then: the
// SDK answers on a later frame, never inside the call that asked.
template <typename Client, typename F> void Later(Client& client, F f) {
  engine::Engine::Post([ref = engine::Ref<Client>(&client), f = std::move(f)]() mutable {
    if (Client* c = ref.Get()) f(*c);
  });
}

template <typename Client> void LaterFailed(Client& client, const char* reason) {
  Later(client, [reason](Client& c) { c.OnAdFailed().Raise(c, FailedEventArgs{0, reason}); });
}

// Why a full-screen ad cannot show now, or nullptr when it can.
const char* ShowRefusal(TestAdsMode mode, bool onShow, bool loaded) {
  if (mode == TestAdsMode::Fail) return TestAds::FAILURE;
  // Tested before `loaded`, because a show clears that flag: the other order would answer "no ad
  // loaded" while an ad is up.
  if (onShow) return TestAds::ON_SHOW;
  if (!loaded) return TestAds::NOT_LOADED;
  return nullptr;
}

// Client destructors come through here too, and may run when there is no current engine.
void DestroyIfRunning(engine::GameObject* obj) {
  if (obj && engine::Engine::Current()) engine::Destroy(obj);
}

}  // namespace

std::optional<TestAdsMode> ParseTestAdsMode(std::string_view name) {
  for (const ModeName& m : kModes)
    if (m.name == name) return m.mode;
  return std::nullopt;
}

const char* TestAdsModeName(TestAdsMode mode) {
  for (const ModeName& m : kModes)
    if (m.mode == mode) return m.name.data();
  return "?";
}

TestAdsMode TestAds::mode() { return gMode; }
void TestAds::SetMode(TestAdsMode mode) { gMode = mode; }

template <typename Client, typename F> void TestAdClient::Load(Client& self, bool fills, F onLoaded) {
  if (loading_ || loaded_) return;
  loading_ = true;
  Later(self, [fills, onLoaded](Client& c) {
    // Cleared before any event is raised, so a failure handler can call LoadAd again and have it
    // accepted.
    c.loading_ = false;
    if (!fills) {
      c.OnAdFailed().Raise(c, FailedEventArgs{0, TestAds::NO_FILL});
      return;
    }
    // Set before the event, so a handler of OnAdLoaded that calls ShowAd finds the ad ready.
    c.loaded_ = true;
    onLoaded(c);
    c.OnAdLoaded().Raise(c);
  });
}

TestBannerAdClient::~TestBannerAdClient() { DestroyIfRunning(strip_.Get()); }

void TestBannerAdClient::LoadAd() {
  Load(*this, mode_ != TestAdsMode::None, [](TestBannerAdClient& c) {
    if (c.wanted_) c.Draw();
  });
}

void TestBannerAdClient::ShowAd(AdPosition position) {
  if (mode_ == TestAdsMode::Fail) {
    LaterFailed(*this, TestAds::FAILURE);
    return;
  }
  shownAt_ = position;
  // Remembered even when nothing is loaded yet; the load's callback draws the strip at shownAt_ if
  // this is still set.
  wanted_ = true;
  if (loaded_) Draw();
}

void TestBannerAdClient::HideAd() {
  // Keeps a pending load from drawing the strip when it arrives. loaded_ is left alone, so a later
  // ShowAd draws without a new load.
  wanted_ = false;
  DestroyIfRunning(strip_.Get());
  strip_.Reset();
}

void TestBannerAdClient::Destroy() {
  HideAd();
  loaded_ = false;
}

void TestBannerAdClient::Draw() {
  // Removes the previous strip first, so showing at another position moves the banner instead of
  // adding a second one.
  DestroyIfRunning(strip_.Get());
  strip_ = ShowTestBanner(shownAt_);
}

TestInterstitialAdClient::~TestInterstitialAdClient() {
  if (TestAdPanel* p = panel_.Get()) DestroyIfRunning(p->gameObject());
}

void TestInterstitialAdClient::LoadAd() {
  Load(*this, mode_ == TestAdsMode::Ready || mode_ == TestAdsMode::Fail, [](TestInterstitialAdClient&) {});
}

void TestInterstitialAdClient::ShowAd() {
  if (const char* refusal = ShowRefusal(mode_, panel_.Get() != nullptr, loaded_)) {
    LaterFailed(*this, refusal);
    return;
  }
  // One load pays for one show; the next show needs the reload started when the panel closes.
  loaded_ = false;
  engine::Ref<TestInterstitialAdClient> self(this);
  panel_ = ShowTestFullScreenAd(nimbrel::L(AdTexts::TEST_INTERSTITIAL).c_str(), 0, {}, [self] {
    TestInterstitialAdClient* c = self.Get();
    if (!c) return;
    // Posted ahead of the reload, so the closing is queued before the next load's answer.
    Later(*c, [](TestInterstitialAdClient& c) { c.onAdClosed_.Raise(c); });
    c->LoadAd();  // the SDK has the next one ready
  });
  Later(*this, [](TestInterstitialAdClient& c) { c.onAdOpened_.Raise(c); });
}

void TestInterstitialAdClient::Destroy() {
  // Removes the panel without calling its Close, so no onAdClosed is raised and no reload starts.
  if (TestAdPanel* p = panel_.Get()) DestroyIfRunning(p->gameObject());
  panel_.Reset();
  loaded_ = false;
}

TestRewardVideoAdClient::~TestRewardVideoAdClient() {
  if (TestAdPanel* p = panel_.Get()) DestroyIfRunning(p->gameObject());
}

void TestRewardVideoAdClient::LoadAd() {
  Load(*this, mode_ != TestAdsMode::None, [](TestRewardVideoAdClient&) {});
}

void TestRewardVideoAdClient::ShowAd() {
  if (const char* refusal = ShowRefusal(mode_, panel_.Get() != nullptr, loaded_)) {
    LaterFailed(*this, refusal);
    return;
  }
  loaded_ = false;
  engine::Ref<TestRewardVideoAdClient> self(this);
  auto finished = [self] {
    if (TestRewardVideoAdClient* c = self.Get()) {
      // Reward and completion are posted when the countdown ends, while the panel is still up;
      // closing early skips both.
      Later(*c, [](TestRewardVideoAdClient& c) { c.RaiseRewarded("coins", 1); });
      Later(*c, [](TestRewardVideoAdClient& c) { c.onAdCompleted_.Raise(c); });
    }
  };
  auto closed = [self] {
    TestRewardVideoAdClient* c = self.Get();
    if (!c) return;
    Later(*c, [](TestRewardVideoAdClient& c) { c.onAdClosed_.Raise(c); });
    c->LoadAd();
  };
  panel_ = ShowTestFullScreenAd(nimbrel::L(AdTexts::TEST_REWARD_VIDEO).c_str(), TestAds::REWARD_VIDEO_SECONDS, finished, closed);
  Later(*this, [](TestRewardVideoAdClient& c) { c.onAdOpened_.Raise(c); });
  Later(*this, [](TestRewardVideoAdClient& c) { c.onAdStarted_.Raise(c); });
}

}  // namespace Tolva::Desktop
