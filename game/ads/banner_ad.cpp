/*
 * Passes banner calls on to the ad client it holds, after creating that client at the banner's
 * position and hooking up its events.
 */
#include "game/ads/banner_ad.h"

#include <fmt/format.h>

#include "game/sdk/tolva_client_factory.h"

namespace Tolva::Api {

using Common::AdPosition;

BannerAd::BannerAd(AdPosition position) : BannerAd(position, TolvaClientFactory::GetBannerAdClient()) {}

BannerAd::BannerAd(AdPosition position, std::unique_ptr<Common::IBannerAdClient> client)
    : AdObject(std::move(client), "BannerAd"), position(position) {
  // With no client, ShowAd(p), HideAd and Destroy still trace but do nothing more.
  if (!client_) return;
  client_->Create(position);
  ForwardCommonEvents();
}

void BannerAd::ShowAd(AdPosition p) {
  Trace(fmt::format("ShowAd({})", Common::AdPositionName(p)));
  if (client_) client_->ShowAd(p);
}

void BannerAd::HideAd() {
  Trace("HideAd()");
  if (client_) client_->HideAd();
}

void BannerAd::Destroy() {
  Trace("Destroy()");
  if (client_) client_->Destroy();
}

}  // namespace Tolva::Api
