#include "game/ads/interstitial_ad.h"

#include "game/ads/ad_events.h"
#include "game/sdk/tolva_client_factory.h"

namespace Tolva::Api {

using Utils::Forward;
using Utils::TraceAd;

namespace {
constexpr const char* kKind = "InterstitialAd";
}

InterstitialAd::InterstitialAd() : InterstitialAd(TolvaClientFactory::GetInterstitialAdClient()) {}

InterstitialAd::InterstitialAd(std::unique_ptr<Common::IInterstitialAdClient> client) : client_(std::move(client)) {
  if (!client_) return;
  client_->Create();
  forwards_.push_back(Forward(client_->OnAdLoaded(), OnAdLoaded, *this, kKind, "OnAdLoaded"));
  forwards_.push_back(Forward(client_->OnAdFailed(), OnAdFailed, *this, kKind, "OnAdFailed"));
  forwards_.push_back(Forward(client_->OnAdOpened(), OnAdOpened, *this, kKind, "OnAdOpened"));
  forwards_.push_back(Forward(client_->OnAdClosed(), OnAdClosed, *this, kKind, "OnAdClosed"));
  forwards_.push_back(
      Forward(client_->OnAdLeavingApplication(), OnAdLeavingApplication, *this, kKind, "OnAdLeavingApplication"));
}

InterstitialAd::~InterstitialAd() { forwards_.clear(); }

void InterstitialAd::LoadAd() {
  TraceAd(kKind, "LoadAd()");
  if (client_) client_->LoadAd();
}

bool InterstitialAd::IsLoaded() { return client_ && client_->IsLoaded(); }

void InterstitialAd::ShowAd() {
  TraceAd(kKind, "ShowAd()");
  if (client_) client_->ShowAd();
}

void InterstitialAd::Destroy() {
  TraceAd(kKind, "Destroy()");
  if (client_) client_->Destroy();
}

}  // namespace Tolva::Api
