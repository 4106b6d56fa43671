#pragma once

// The full-screen ad between screens: the factory's client behind it, its events re-raised
// with the ad as sender. With no client it stays inert: IsLoaded() is false and every other
// call does nothing.

#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "game/ads/ad_clients.h"

namespace Tolva::Api {

class InterstitialAd {
 public:
  using AdEvent = engine::Event<InterstitialAd&>;
  using FailedEvent = engine::Event<InterstitialAd&, const Common::FailedEventArgs&>;

  InterstitialAd();
  explicit InterstitialAd(std::unique_ptr<Common::IInterstitialAdClient> client);
  ~InterstitialAd();
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  Common::IInterstitialAdClient* client() const { return client_.get(); }

  AdEvent OnAdLoaded;
  FailedEvent OnAdFailed;
  AdEvent OnAdOpened;
  AdEvent OnAdClosed;
  AdEvent OnAdLeavingApplication;

  void LoadAd();
  bool IsLoaded();
  void ShowAd();
  void Destroy();

 private:
  std::unique_ptr<Common::IInterstitialAdClient> client_;
  std::vector<engine::Subscription> forwards_;
};

}  // namespace Tolva::Api
