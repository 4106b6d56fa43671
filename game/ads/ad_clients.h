#pragma once

// The platform side of the three ad kinds: what an ad object (Tolva::Api::BannerAd, ...)
// needs of the SDK. On Android the JNI clients implement these; elsewhere the desktop's test
// ads. Every event is raised on the game thread with the client as sender.

#include <string_view>

#include "engine/core/event.h"
#include "game/sdk/sdk_types.h"

namespace Tolva::Common {

class IBannerAdClient {
 public:
  using AdEvent = engine::Event<IBannerAdClient&>;
  using FailedEvent = engine::Event<IBannerAdClient&, const FailedEventArgs&>;

  virtual ~IBannerAdClient() = default;
  virtual AdEvent& OnAdLoaded() = 0;
  virtual FailedEvent& OnAdFailed() = 0;
  virtual AdEvent& OnAdOpened() = 0;
  virtual AdEvent& OnAdClosed() = 0;
  virtual AdEvent& OnAdLeavingApplication() = 0;

  virtual void Create(AdPosition position) = 0;
  virtual void LoadAd() = 0;
  virtual bool IsLoaded() = 0;
  virtual void ShowAd() = 0;
  virtual void ShowAd(AdPosition position) = 0;
  virtual void HideAd() = 0;
  virtual void Destroy() = 0;
};

class IInterstitialAdClient {
 public:
  using AdEvent = engine::Event<IInterstitialAdClient&>;
  using FailedEvent = engine::Event<IInterstitialAdClient&, const FailedEventArgs&>;

  virtual ~IInterstitialAdClient() = default;
  virtual AdEvent& OnAdLoaded() = 0;
  virtual FailedEvent& OnAdFailed() = 0;
  virtual AdEvent& OnAdOpened() = 0;
  virtual AdEvent& OnAdClosed() = 0;
  virtual AdEvent& OnAdLeavingApplication() = 0;

  virtual void Create() = 0;
  virtual void LoadAd() = 0;
  virtual bool IsLoaded() = 0;
  virtual void ShowAd() = 0;
  virtual void Destroy() = 0;
};

class IRewardVideoAdClient {
 public:
  using AdEvent = engine::Event<IRewardVideoAdClient&>;
  using FailedEvent = engine::Event<IRewardVideoAdClient&, const FailedEventArgs&>;
  using RewardEvent = engine::Event<IRewardVideoAdClient&, const Reward&>;

  virtual ~IRewardVideoAdClient() = default;
  virtual AdEvent& OnAdLoaded() = 0;
  virtual FailedEvent& OnAdFailed() = 0;
  virtual AdEvent& OnAdOpened() = 0;
  virtual AdEvent& OnAdStarted() = 0;
  virtual RewardEvent& OnAdRewarded() = 0;
  virtual AdEvent& OnAdClosed() = 0;
  virtual AdEvent& OnAdLeavingApplication() = 0;
  virtual AdEvent& OnAdCompleted() = 0;

  virtual void Create() = 0;
  virtual void LoadAd() = 0;
  virtual bool IsLoaded() = 0;
  virtual void ShowAd() = 0;
  virtual void SetUserId(std::string_view userId) = 0;
};

// The five events of a banner or an interstitial client, held for its implementations.
template <typename Interface> class AdClientEvents : public Interface {
 public:
  using typename Interface::AdEvent;
  using typename Interface::FailedEvent;

  AdEvent& OnAdLoaded() final { return onAdLoaded_; }
  FailedEvent& OnAdFailed() final { return onAdFailed_; }
  AdEvent& OnAdOpened() final { return onAdOpened_; }
  AdEvent& OnAdClosed() final { return onAdClosed_; }
  AdEvent& OnAdLeavingApplication() final { return onAdLeavingApplication_; }

 protected:
  AdEvent onAdLoaded_;
  FailedEvent onAdFailed_;
  AdEvent onAdOpened_;
  AdEvent onAdClosed_;
  AdEvent onAdLeavingApplication_;
};

using BannerAdClientBase = AdClientEvents<IBannerAdClient>;
using InterstitialAdClientBase = AdClientEvents<IInterstitialAdClient>;

// The eight events of a rewarded-video client, each starting out with one handler that does
// nothing, and the reward as the SDK's reports turn into it.
class RewardVideoAdClientBase : public IRewardVideoAdClient {
 public:
  // Where the first amount ever reported is kept; every later reward reports it again.
  static constexpr const char* R_AMOUNT_KEY = "r_amount";

  AdEvent& OnAdLoaded() final { return onAdLoaded_; }
  FailedEvent& OnAdFailed() final { return onAdFailed_; }
  AdEvent& OnAdOpened() final { return onAdOpened_; }
  AdEvent& OnAdStarted() final { return onAdStarted_; }
  RewardEvent& OnAdRewarded() final { return onAdRewarded_; }
  AdEvent& OnAdClosed() final { return onAdClosed_; }
  AdEvent& OnAdLeavingApplication() final { return onAdLeavingApplication_; }
  AdEvent& OnAdCompleted() final { return onAdCompleted_; }

  void SetUserId(std::string_view) final {}

 protected:
  // Raises OnAdRewarded for a report of `amount` of `type`, with the amount "r_amount"
  // holds; the first report ever stores its own amount there.
  void RaiseRewarded(std::string_view type, float amount);

  engine::ClassEvent<IRewardVideoAdClient&> onAdLoaded_;
  engine::ClassEvent<IRewardVideoAdClient&, const FailedEventArgs&> onAdFailed_;
  engine::ClassEvent<IRewardVideoAdClient&> onAdOpened_;
  engine::ClassEvent<IRewardVideoAdClient&> onAdStarted_;
  engine::ClassEvent<IRewardVideoAdClient&> onAdClosed_;
  engine::ClassEvent<IRewardVideoAdClient&, const Reward&> onAdRewarded_;
  engine::ClassEvent<IRewardVideoAdClient&> onAdLeavingApplication_;
  engine::ClassEvent<IRewardVideoAdClient&> onAdCompleted_;
};

}  // namespace Tolva::Common
