#include "game/ads/reward_video_ad.h"

#include "engine/core/engine.h"
#include "game/sdk/tolva_client_factory.h"

namespace Tolva::Api {

namespace {

// Keeps the shared video for as long as its engine runs, so every run (and every test)
// starts with a fresh one and its test ad never outlives the engine that draws it.
class RewardVideoAdHolder : public engine::EngineSystem {
 public:
  RewardVideoAd video{TolvaClientFactory::GetRewardVideoAdClient()};
};

}  // namespace

RewardVideoAd& RewardVideoAd::Instance() {
  return engine::Engine::Get().GetOrAddSystem<RewardVideoAdHolder>()->video;
}

RewardVideoAd::RewardVideoAd(std::unique_ptr<Common::IRewardVideoAdClient> client)
    : AdObject(std::move(client), "RewardVideoAd") {
  if (!client_) return;
  client_->Create();
  ForwardCommonEvents();
  Forward(client_->OnAdStarted(), OnAdStarted, "OnAdStarted");
  Forward(client_->OnAdRewarded(), OnAdRewarded, "OnAdRewarded");
  Forward(client_->OnAdCompleted(), OnAdCompleted, "OnAdCompleted");
}

void RewardVideoAd::SetUserId(std::string_view userId) {
  if (client_) client_->SetUserId(userId);
}

}  // namespace Tolva::Api
