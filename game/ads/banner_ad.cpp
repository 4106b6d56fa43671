#include "game/ads/banner_ad.h"

#include "game/ads/ad_events.h"
#include "game/sdk/tolva_client_factory.h"

namespace Tolva::Api {

using Common::AdPosition;
using Utils::Forward;
using Utils::TraceAd;

namespace {
constexpr const char* kKind = "BannerAd";
}

BannerAd::BannerAd(AdPosition position) : BannerAd(position, TolvaClientFactory::GetBannerAdClient()) {}

BannerAd::BannerAd(AdPosition position, std::unique_ptr<Common::IBannerAdClient> client)
    : position(position), client_(std::move(client)) {
  if (!client_) return;
  client_->Create(position);
  forwards_.push_back(Forward(client_->OnAdLoaded(), OnAdLoaded, *this, kKind, "OnAdLoaded"));
  forwards_.push_back(Forward(client_->OnAdFailed(), OnAdFailed, *this, kKind, "OnAdFailed"));
  forwards_.push_back(Forward(client_->OnAdOpened(), OnAdOpened, *this, kKind, "OnAdOpened"));
  forwards_.push_back(Forward(client_->OnAdClosed(), OnAdClosed, *this, kKind, "OnAdClosed"));
  forwards_.push_back(
      Forward(client_->OnAdLeavingApplication(), OnAdLeavingApplication, *this, kKind, "OnAdLeavingApplication"));
}

BannerAd::~BannerAd() {
  // The handlers leave the client's events before the client goes.
  forwards_.clear();
}

void BannerAd::LoadAd() {
  TraceAd(kKind, "LoadAd()");
  if (client_) client_->LoadAd();
}

bool BannerAd::IsLoaded() { return client_ && client_->IsLoaded(); }

void BannerAd::ShowAd() {
  TraceAd(kKind, "ShowAd()");
  if (client_) client_->ShowAd();
}

void BannerAd::ShowAd(AdPosition p) {
  TraceAd(kKind, fmt::format("ShowAd({})", Common::AdPositionName(p)));
  if (client_) client_->ShowAd(p);
}

void BannerAd::HideAd() {
  TraceAd(kKind, "HideAd()");
  if (client_) client_->HideAd();
}

void BannerAd::Destroy() {
  TraceAd(kKind, "Destroy()");
  if (client_) client_->Destroy();
}

}  // namespace Tolva::Api
