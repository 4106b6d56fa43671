#pragma once

// The game's ads: a persistent component that owns the banner, the interstitial and the
// shared rewarded video, requests each once at its first frame, shows the banner and an
// interstitial when a screen asks, and runs the rewarded-video flow. There is no pacing of
// interstitials: every request shows one when the SDK has one ready.
//
// A rewarded video's outcome arrives later, through the SDK's events, and goes to the
// callbacks of the last video shown, for every later reward or failure too, until the next
// video shown replaces them. They come with the object that gave them (a panel, a dialog)
// and are skipped once it is destroyed, so a late reward never reaches a closed screen.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/sdk/sdk_types.h"

namespace Tolva::Api {
class BannerAd;
class InterstitialAd;
class RewardVideoAd;
}  // namespace Tolva::Api

namespace nimbrel {

class AdsController : public engine::Behaviour {
 public:
  using onReward = std::function<void(int32_t value)>;
  using onFail = std::function<void(const Tolva::Common::FailedEventArgs&)>;

  static inline engine::Ref<AdsController> Instance;

  AdsController();
  ~AdsController() override;

  // Hooks another component may set.
  std::function<void()> OnInterstitialAdOpened;
  std::function<void()> OnInterstitialAdClosed;
  std::function<void()> OnRewardVideoAdOpened;
  std::function<void()> OnRewardVideoAdClosed;

  // Before the first frame there is no banner yet, and these do nothing.
  void ShowBanner();
  void ShowBanner(Tolva::Common::AdPosition position);
  void HideBanner();
  bool IsBannerLoaded() const;
  bool IsInterstitialLoaded() const;
  bool IsRewardVideoLoaded() const;
  // Shows an interstitial when one is loaded; otherwise nothing, and nobody is told.
  void ShowInterstitial();

  // With a video loaded: stores the callbacks, replacing the last ones, and shows it; the
  // reward callback (always given 0) or the failure callback hears the outcome later. With
  // none: the not-ready toast, a log line and, when `onfail` is given, a failure with Code 1
  // and no message at once. `owner` is the object whose life bounds the callbacks; nullptr
  // for callbacks that may run at any time.
  void ShowRewardVideo(const engine::Object* owner, onReward cbreward, onFail onfail = {});
  // "广告暂未准备好" when the system language is Chinese, else "Reward video ad is not ready yet".
  void ShowRewardVideoNotReadyToast();
  // The system language is Chinese, Simplified or Traditional (--lang counts).
  bool IsChinese() const;

  void ShowFloatAd(Tolva::Common::AdPosition position);
  void HideFloatAd();

  // The start-up steps, in the order the first frame runs them.
  void RequestBanner();
  void RequestInterstitial();
  void InitRewardedVideo();
  void RequestRewardVideo();

  Tolva::Api::BannerAd* banner() const { return banner_.get(); }
  Tolva::Api::InterstitialAd* interstitial() const { return interstitial_.get(); }
  Tolva::Api::RewardVideoAd* rewardVideo() const { return rewardVideo_; }

  void Awake() override;
  void Start() override;

 private:
  using Video = Tolva::Api::RewardVideoAd;

  void HandleRewardVideoLoaded(Video& sender);
  void HandleRewardVideoFailed(Video& sender, const Tolva::Common::FailedEventArgs& args);
  void HandleRewardVideoOpened(Video& sender);
  void HandleRewardVideoStarted(Video& sender);
  void HandleRewardVideoRewarded(Video& sender, const Tolva::Common::Reward& args);
  void HandleRewardVideoClosed(Video& sender);
  void HandleRewardVideoLeftApplication(Video& sender);
  engine::Routine ShowRewardedPopUp();
  // The stored callbacks may run: their owner lives, or they have none.
  bool CallbacksMayRun(const char* which) const;

  std::unique_ptr<Tolva::Api::BannerAd> banner_;
  std::unique_ptr<Tolva::Api::InterstitialAd> interstitial_;
  Video* rewardVideo_ = nullptr;
  onReward _cbReward;
  onFail _cbFail;
  engine::Ref<engine::Object> _cbOwner;
  bool _cbOwned = false;
  std::vector<engine::Subscription> subscriptions_;
};

}  // namespace nimbrel
