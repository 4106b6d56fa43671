/*
 * Creates and loads the banner and the interstitial, borrows the shared rewarded video, and turns
 * their events into hooks and callbacks. Start runs the requests in turn, and handlers are
 * connected before each load, so an event raised while loading is already heard. ShowRewardVideo
 * stores the caller's callbacks and owner before it shows the video; the reward and failure
 * handlers read them later and ask CallbacksMayRun first. The subscriptions tie all these handlers
 * to the controller's life.
 */
#include "game/ads/ads_controller.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "game/ads/ad_texts.h"
#include "game/support/localization.h"
#include "game/ads/banner_ad.h"
#include "game/ads/interstitial_ad.h"
#include "game/ads/reward_video_ad.h"
#include "game/sdk/sdk_proxy.h"
#include "game/sdk/toast.h"

namespace nimbrel {

namespace Debug = engine::Debug;
using Tolva::Api::BannerAd;
using Tolva::Api::InterstitialAd;
using Tolva::Api::RewardVideoAd;
using Tolva::Common::AdPosition;
using Tolva::Common::FailedEventArgs;
using Tolva::Common::Reward;

// Constructor and destructor are defined here because the header only forward-declares the ad
// classes, and the unique_ptr members need the complete types to destroy them.
AdsController::AdsController() = default;

// The rewarded video is not owned and stays after this object, so clearing the subscriptions is
// also what takes this controller's handlers off it.
AdsController::~AdsController() {
  // The handlers leave the ads' events before the ads go.
  subscriptions_.clear();
}

void AdsController::Awake() { engine::ClaimSingleton(Instance, this); }

void AdsController::Start() {
  // A duplicate is gone at the end of this frame.
  if (Instance != this) return;
  RequestBanner();
  RequestInterstitial();
  // Must come before RequestRewardVideo, which does nothing while rewardVideo_ is still null.
  InitRewardedVideo();
  RequestRewardVideo();
}

void AdsController::RequestBanner() {
  banner_ = std::make_unique<BannerAd>(AdPosition::Bottom);
  subscriptions_.push_back(banner_->OnAdLoaded.Connect(this, [](BannerAd&) {}));
  subscriptions_.push_back(banner_->OnAdFailed.Connect(this, [](BannerAd&, const FailedEventArgs&) {}));
  subscriptions_.push_back(banner_->OnAdOpened.Connect(this, [](BannerAd&) {}));
  subscriptions_.push_back(banner_->OnAdClosed.Connect(this, [](BannerAd&) {}));
  subscriptions_.push_back(banner_->OnAdLeavingApplication.Connect(this, [](BannerAd&) {}));
  banner_->LoadAd();
}

void AdsController::RequestInterstitial() {
  interstitial_ = std::make_unique<InterstitialAd>();
  subscriptions_.push_back(interstitial_->OnAdLoaded.Connect(this, [](InterstitialAd&) {}));
  subscriptions_.push_back(interstitial_->OnAdFailed.Connect(this, [](InterstitialAd&, const FailedEventArgs&) {}));
  subscriptions_.push_back(interstitial_->OnAdLeavingApplication.Connect(this, [](InterstitialAd&) {}));
  // The hook is tested when the event arrives, not when the handler is connected, so a component
  // may set or clear it at any time after the request.
  subscriptions_.push_back(interstitial_->OnAdOpened.Connect(this, [this](InterstitialAd&) {
    if (OnInterstitialAdOpened) OnInterstitialAdOpened();
  }));
  subscriptions_.push_back(interstitial_->OnAdClosed.Connect(this, [this](InterstitialAd&) {
    if (OnInterstitialAdClosed) OnInterstitialAdClosed();
  }));
  interstitial_->LoadAd();
}

void AdsController::InitRewardedVideo() {
  // A plain pointer to the shared instance: this class neither creates nor deletes it.
  rewardVideo_ = &RewardVideoAd::Instance();
  RewardVideoAd& v = *rewardVideo_;
  subscriptions_.push_back(v.OnAdLoaded.Connect(this, [this](Video& s) { HandleRewardVideoLoaded(s); }));
  subscriptions_.push_back(
      v.OnAdFailed.Connect(this, [this](Video& s, const FailedEventArgs& a) { HandleRewardVideoFailed(s, a); }));
  subscriptions_.push_back(v.OnAdOpened.Connect(this, [this](Video& s) { HandleRewardVideoOpened(s); }));
  subscriptions_.push_back(v.OnAdStarted.Connect(this, [this](Video& s) { HandleRewardVideoStarted(s); }));
  subscriptions_.push_back(
      v.OnAdRewarded.Connect(this, [this](Video& s, const Reward& r) { HandleRewardVideoRewarded(s, r); }));
  subscriptions_.push_back(v.OnAdClosed.Connect(this, [this](Video& s) { HandleRewardVideoClosed(s); }));
  subscriptions_.push_back(
      v.OnAdLeavingApplication.Connect(this, [this](Video& s) { HandleRewardVideoLeftApplication(s); }));
}

void AdsController::RequestRewardVideo() {
  if (rewardVideo_) rewardVideo_->LoadAd();
}

void AdsController::ShowBanner() {
  if (banner_) banner_->ShowAd();
}

void AdsController::ShowBanner(AdPosition position) {
  if (banner_) banner_->ShowAd(position);
}

void AdsController::HideBanner() {
  if (banner_) banner_->HideAd();
}

bool AdsController::IsBannerLoaded() const { return banner_ && banner_->IsLoaded(); }
bool AdsController::IsInterstitialLoaded() const { return interstitial_ && interstitial_->IsLoaded(); }
bool AdsController::IsRewardVideoLoaded() const { return rewardVideo_ && rewardVideo_->IsLoaded(); }

void AdsController::ShowInterstitial() {
  // The banner is shown without asking whether it is loaded; an interstitial that is not ready is
  // left alone here.
  if (interstitial_ && interstitial_->IsLoaded()) interstitial_->ShowAd();
}

void AdsController::ShowRewardVideo(const engine::Object* owner, onReward cbreward, onFail onfail) {
  if (rewardVideo_ && rewardVideo_->IsLoaded()) {
    // Callbacks and owner are in place before ShowAd, so an event raised from inside that call
    // already finds the new ones. An empty `onfail` is stored too, which keeps the previous
    // caller's failure callback from hearing about this video.
    _cbReward = std::move(cbreward);
    _cbFail = std::move(onfail);
    _cbOwner = const_cast<engine::Object*>(owner);
    // The reference alone cannot tell "no owner was given" from "the owner is destroyed", as it is
    // empty in both cases; this flag keeps them apart.
    _cbOwned = owner != nullptr;
    rewardVideo_->ShowAd();
    return;
  }
  // A request refused here stores nothing, so the callbacks of the last video shown stay in force.
  ShowRewardVideoNotReadyToast();
  Debug::Log("Reward video ad is not ready yet");
  if (onfail) onfail(FailedEventArgs{1, ""});
}

void AdsController::ShowRewardVideoNotReadyToast() {
  // The Chinese tables hold the Chinese text and every other language the English one, as
  // IsChinese() would choose.
  Tolva::Utils::Toast::ShowMessage(L(AdTexts::REWARD_VIDEO_NOT_READY));
}

bool AdsController::IsChinese() const {
  using engine::SystemLanguage;
  const SystemLanguage l = engine::Application::systemLanguage();
  return l == SystemLanguage::Chinese || l == SystemLanguage::ChineseSimplified ||
         l == SystemLanguage::ChineseTraditional;
}

void AdsController::ShowFloatAd(AdPosition position) { Tolva::Api::SdkProxy::Instance().ShowFloatAd(position); }
void AdsController::HideFloatAd() { Tolva::Api::SdkProxy::Instance().HideFloatAd(); }

// Given nullptr as owner, _cbOwned is false and the callbacks run. Given a panel, they run while
// the reference still finds it; once the panel is destroyed the flag is true and the reference
// empty, so the call is logged and skipped.
bool AdsController::CallbacksMayRun(const char* which) const {
  if (!_cbOwned || _cbOwner) return true;
  Debug::Log("The rewarded video's {} callback is skipped: the screen that gave it is gone", which);
  return false;
}

void AdsController::HandleRewardVideoLoaded(Video&) { Debug::Log("HandleRewardVideoLoaded event received"); }

void AdsController::HandleRewardVideoFailed(Video&, const FailedEventArgs& args) {
  Debug::Log("HandleRewardVideoFailed event received with message: {}", args.Message);
  // The stored callback is kept after the call, as a later failure goes to it again; with none
  // stored, the log line is the only trace.
  if (_cbFail && CallbacksMayRun("failure")) _cbFail(args);
}

void AdsController::HandleRewardVideoOpened(Video&) {
  Debug::Log("HandleRewardVideoOpened event received");
  if (OnRewardVideoAdOpened) OnRewardVideoAdOpened();
}

void AdsController::HandleRewardVideoStarted(Video&) { Debug::Log("HandleRewardVideoStarted event received"); }

void AdsController::HandleRewardVideoRewarded(Video&, const Reward& args) {
  Debug::Log("HandleRewardVideoRewarded event received for {} {}", args.Amount, args.Type);
  // The amount and type go to the log only, since the callback is given 0. The coroutine runs when
  // no callback was stored, not when the owner is gone: that case ends in CallbacksMayRun.
  if (!_cbReward) StartCoroutine(ShowRewardedPopUp());
  else if (CallbacksMayRun("reward")) _cbReward(0);
}

void AdsController::HandleRewardVideoClosed(Video&) {
  Debug::Log("HandleRewardVideoClosed event received");
  if (OnRewardVideoAdClosed) OnRewardVideoAdClosed();
}

void AdsController::HandleRewardVideoLeftApplication(Video&) {
  Debug::Log("HandleRewardVideoLeftApplication event received");
}

engine::Routine AdsController::ShowRewardedPopUp() {
  Debug::Log("admanager: ShowRewardedPopUp");
  // Suspends only this coroutine, so the event handler that started it returns without waiting.
  co_await engine::Seconds{0.1f};
  Debug::Log("admanager: ShowRewardedPopUp1");
}

}  // namespace nimbrel
