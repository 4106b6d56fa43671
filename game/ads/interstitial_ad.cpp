/*
 * Creates the full-screen ad's client and hooks up its events; with no client, construction stops
 * early and Destroy only writes its trace line.
 */
#include "game/ads/interstitial_ad.h"

#include "game/sdk/tolva_client_factory.h"

namespace Tolva::Api {

InterstitialAd::InterstitialAd() : InterstitialAd(TolvaClientFactory::GetInterstitialAdClient()) {}

InterstitialAd::InterstitialAd(std::unique_ptr<Common::IInterstitialAdClient> client)
    : AdObject(std::move(client), "InterstitialAd") {
  if (!client_) return;
  client_->Create();
  ForwardCommonEvents();
}

void InterstitialAd::Destroy() {
  Trace("Destroy()");
  if (client_) client_->Destroy();
}

}  // namespace Tolva::Api
