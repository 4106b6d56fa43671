#pragma once

// The rewarded video: one object shared by the whole game (Instance), with the factory's
// client behind it and its events re-raised with the video as sender. With no client it
// stays inert: IsLoaded() is false and every other call does nothing.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "game/ads/ad_clients.h"

namespace Tolva::Api {

class RewardVideoAd {
 public:
  using AdEvent = engine::Event<RewardVideoAd&>;
  using FailedEvent = engine::Event<RewardVideoAd&, const Common::FailedEventArgs&>;
  using RewardEvent = engine::Event<RewardVideoAd&, const Common::Reward&>;

  // The current engine's video, made with its client on first use; it goes with the engine.
  static RewardVideoAd& Instance();

  explicit RewardVideoAd(std::unique_ptr<Common::IRewardVideoAdClient> client);
  ~RewardVideoAd();
  RewardVideoAd(const RewardVideoAd&) = delete;
  RewardVideoAd& operator=(const RewardVideoAd&) = delete;

  Common::IRewardVideoAdClient* client() const { return client_.get(); }

  AdEvent OnAdLoaded;
  FailedEvent OnAdFailed;
  AdEvent OnAdOpened;
  AdEvent OnAdStarted;
  AdEvent OnAdClosed;
  RewardEvent OnAdRewarded;
  AdEvent OnAdLeavingApplication;
  AdEvent OnAdCompleted;

  void LoadAd();
  bool IsLoaded();
  void ShowAd();
  // Does nothing: the SDK names no user.
  void SetUserId(std::string_view userId);

 private:
  std::unique_ptr<Common::IRewardVideoAdClient> client_;
  std::vector<engine::Subscription> forwards_;
};

}  // namespace Tolva::Api
