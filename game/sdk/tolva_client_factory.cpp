/*
 * Builds the SDK and ad clients, with one template making the platform choice for all four
 * interfaces. Availability is checked at each call, so a client made before the activity is
 * registered is a desktop one and stays so.
 */
#include "game/sdk/tolva_client_factory.h"

#include "game/ads/android_ad_clients.h"
#include "game/ads/test_ads.h"
#include "game/sdk/desktop_sdk.h"
#include "game/sdk/sdk_proxy_client.h"

namespace Tolva {

namespace {
// The JNI client where there is a VM, else the desktop's own.
template <typename Interface, typename Jni, typename Desktop> std::unique_ptr<Interface> Make() {
#if NIMBREL_HAVE_JNI
  // Compiled out without JNI because the JNI client's constructor is then not defined anywhere to
  // link against; naming the type as a template argument needs just its declaration.
  if (Android::SdkProxyClient::Available()) return std::make_unique<Jni>();
#endif
  return std::make_unique<Desktop>();
}
}  // namespace

std::unique_ptr<Common::ISdkProxyClient> TolvaClientFactory::GetSdkProxyClient() {
  return Make<Common::ISdkProxyClient, Android::SdkProxyClient, Desktop::DesktopSdk>();
}

std::unique_ptr<Common::IBannerAdClient> TolvaClientFactory::GetBannerAdClient() {
  return Make<Common::IBannerAdClient, Android::BannerAdClient, Desktop::TestBannerAdClient>();
}

std::unique_ptr<Common::IInterstitialAdClient> TolvaClientFactory::GetInterstitialAdClient() {
  return Make<Common::IInterstitialAdClient, Android::InterstitialAdClient, Desktop::TestInterstitialAdClient>();
}

std::unique_ptr<Common::IRewardVideoAdClient> TolvaClientFactory::GetRewardVideoAdClient() {
  return Make<Common::IRewardVideoAdClient, Android::RewardVideoAdClient, Desktop::TestRewardVideoAdClient>();
}

}  // namespace Tolva
