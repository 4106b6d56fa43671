#pragma once

// The banner as the game uses it, over the factory's banner client (see ad_object.h).

#include <memory>

#include "game/ads/ad_clients.h"
#include "game/ads/ad_object.h"

namespace Tolva::Api {

class BannerAd : public AdObject<BannerAd, Common::IBannerAdClient> {
 public:
  // Shown at `position` unless a ShowAd asks for another place.
  explicit BannerAd(Common::AdPosition position);
  BannerAd(Common::AdPosition position, std::unique_ptr<Common::IBannerAdClient> client);

  Common::AdPosition position;

  using AdObject::ShowAd;
  // At `position` this once; the banner's own position stays.
  void ShowAd(Common::AdPosition position);
  void HideAd();
  void Destroy();
};

}  // namespace Tolva::Api
