#pragma once

// The rewarded video: one object shared by the whole game (Instance), over the factory's
// rewarded-video client (see ad_object.h), with the three events of its own.

#include <memory>
#include <string_view>

#include "game/ads/ad_clients.h"
#include "game/ads/ad_object.h"

namespace Tolva::Api {

class RewardVideoAd : public AdObject<RewardVideoAd, Common::IRewardVideoAdClient> {
 public:
  using RewardEvent = engine::Event<RewardVideoAd&, const Common::Reward&>;

  // The current engine's video, made with its client on first use; it goes with the engine.
  static RewardVideoAd& Instance();

  explicit RewardVideoAd(std::unique_ptr<Common::IRewardVideoAdClient> client);

  AdEvent OnAdStarted;
  RewardEvent OnAdRewarded;
  AdEvent OnAdCompleted;

  // Does nothing: the SDK names no user.
  void SetUserId(std::string_view userId);
};

}  // namespace Tolva::Api
