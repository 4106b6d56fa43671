#include "game/sdk/tolva_client_factory.h"

#include "game/sdk/desktop_sdk.h"
#include "game/sdk/sdk_proxy_client.h"

namespace Tolva {

std::unique_ptr<Common::ISdkProxyClient> TolvaClientFactory::GetSdkProxyClient() {
  if (Android::SdkProxyClient::Available()) return std::make_unique<Android::SdkProxyClient>();
  return std::make_unique<Desktop::DesktopSdk>();
}

}  // namespace Tolva
