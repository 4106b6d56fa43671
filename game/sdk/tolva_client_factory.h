#pragma once

// Chooses the platform clients. With a Java VM and an activity registered (Android, or a
// JVM test) the JNI bridges; otherwise the desktop SDK and the desktop's test ads, so every
// screen that needs the SDK or an ad works in the window and headless. Every call builds a
// new client.

#include <memory>

#include "game/ads/ad_clients.h"
#include "game/sdk/i_sdk_proxy_client.h"

namespace Tolva {

class TolvaClientFactory {
 public:
  static std::unique_ptr<Common::ISdkProxyClient> GetSdkProxyClient();
  static std::unique_ptr<Common::IBannerAdClient> GetBannerAdClient();
  static std::unique_ptr<Common::IInterstitialAdClient> GetInterstitialAdClient();
  static std::unique_ptr<Common::IRewardVideoAdClient> GetRewardVideoAdClient();

  static std::unique_ptr<Common::ISdkProxyClient> SdkProxy() { return GetSdkProxyClient(); }
  static std::unique_ptr<Common::IBannerAdClient> BannerAd() { return GetBannerAdClient(); }
  static std::unique_ptr<Common::IInterstitialAdClient> InterstitialAd() { return GetInterstitialAdClient(); }
  static std::unique_ptr<Common::IRewardVideoAdClient> RewardVideoAd() { return GetRewardVideoAdClient(); }
};

}  // namespace Tolva
