#include "game/ads/reward_video_ad.h"

#include "engine/core/engine.h"
#include "game/ads/ad_events.h"
#include "game/sdk/tolva_client_factory.h"

namespace Tolva::Api {

using Utils::Forward;
using Utils::TraceAd;

namespace {

constexpr const char* kKind = "RewardVideoAd";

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

RewardVideoAd::RewardVideoAd(std::unique_ptr<Common::IRewardVideoAdClient> client) : client_(std::move(client)) {
  if (!client_) return;
  client_->Create();
  forwards_.push_back(Forward(client_->OnAdLoaded(), OnAdLoaded, *this, kKind, "OnAdLoaded"));
  forwards_.push_back(Forward(client_->OnAdFailed(), OnAdFailed, *this, kKind, "OnAdFailed"));
  forwards_.push_back(Forward(client_->OnAdOpened(), OnAdOpened, *this, kKind, "OnAdOpened"));
  forwards_.push_back(Forward(client_->OnAdStarted(), OnAdStarted, *this, kKind, "OnAdStarted"));
  forwards_.push_back(Forward(client_->OnAdClosed(), OnAdClosed, *this, kKind, "OnAdClosed"));
  forwards_.push_back(
      Forward(client_->OnAdLeavingApplication(), OnAdLeavingApplication, *this, kKind, "OnAdLeavingApplication"));
  forwards_.push_back(Forward(client_->OnAdRewarded(), OnAdRewarded, *this, kKind, "OnAdRewarded"));
  forwards_.push_back(Forward(client_->OnAdCompleted(), OnAdCompleted, *this, kKind, "OnAdCompleted"));
}

RewardVideoAd::~RewardVideoAd() { forwards_.clear(); }

void RewardVideoAd::LoadAd() {
  TraceAd(kKind, "LoadAd()");
  if (client_) client_->LoadAd();
}

bool RewardVideoAd::IsLoaded() { return client_ && client_->IsLoaded(); }

void RewardVideoAd::ShowAd() {
  TraceAd(kKind, "ShowAd()");
  if (client_) client_->ShowAd();
}

void RewardVideoAd::SetUserId(std::string_view userId) {
  if (client_) client_->SetUserId(userId);
}

}  // namespace Tolva::Api
