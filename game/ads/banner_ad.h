#pragma once

// The banner as the game uses it: the factory's client behind it, its events re-raised with
// the banner as sender. With no client it stays inert: IsLoaded() is false and every other
// call does nothing.

#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "game/ads/ad_clients.h"

namespace Tolva::Api {

class BannerAd {
 public:
  using AdEvent = engine::Event<BannerAd&>;
  using FailedEvent = engine::Event<BannerAd&, const Common::FailedEventArgs&>;

  // Shown at `position` unless a ShowAd asks for another place.
  explicit BannerAd(Common::AdPosition position);
  BannerAd(Common::AdPosition position, std::unique_ptr<Common::IBannerAdClient> client);
  ~BannerAd();
  BannerAd(const BannerAd&) = delete;
  BannerAd& operator=(const BannerAd&) = delete;

  Common::IBannerAdClient* client() const { return client_.get(); }
  Common::AdPosition position;

  AdEvent OnAdLoaded;
  FailedEvent OnAdFailed;
  AdEvent OnAdOpened;
  AdEvent OnAdClosed;
  AdEvent OnAdLeavingApplication;

  void LoadAd();
  bool IsLoaded();
  void ShowAd();
  // At `position` this once; the banner's own position stays.
  void ShowAd(Common::AdPosition position);
  void HideAd();
  void Destroy();

 private:
  std::unique_ptr<Common::IBannerAdClient> client_;
  std::vector<engine::Subscription> forwards_;
};

}  // namespace Tolva::Api
