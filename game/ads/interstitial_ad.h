#pragma once

// The full-screen ad between screens, over the factory's interstitial client (see
// ad_object.h).

#include <memory>

#include "game/ads/ad_clients.h"
#include "game/ads/ad_object.h"

namespace Tolva::Api {

class InterstitialAd : public AdObject<InterstitialAd, Common::IInterstitialAdClient> {
 public:
  InterstitialAd();
  explicit InterstitialAd(std::unique_ptr<Common::IInterstitialAdClient> client);

  void Destroy();
};

}  // namespace Tolva::Api
