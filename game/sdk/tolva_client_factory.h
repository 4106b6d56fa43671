#pragma once

// Chooses the platform clients. With a Java VM and an activity registered (Android, or a
// JVM test) the JNI bridges; otherwise the desktop SDK, so every screen that needs the SDK
// works in the window and headless. Every call builds a new client.

#include <memory>

#include "game/sdk/i_sdk_proxy_client.h"

namespace Tolva {

class TolvaClientFactory {
 public:
  static std::unique_ptr<Common::ISdkProxyClient> GetSdkProxyClient();
  static std::unique_ptr<Common::ISdkProxyClient> SdkProxy() { return GetSdkProxyClient(); }
};

}  // namespace Tolva
