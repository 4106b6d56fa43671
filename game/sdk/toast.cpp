/*
 * Shows a message through the platform's toast or the game's own, chosen anew on every call. The
 * trace line comes first, since the desktop branch moves the string away.
 */
#include "game/sdk/toast.h"

#include "engine/ui/toast.h"
#include "game/sdk/android_activity.h"
#include "game/sdk/sdk_proxy_client.h"
#include "game/sdk/sdk_trace.h"

namespace Tolva::Utils {

void Toast::ShowMessage(std::string msg) {
  SdkTrace::Write("toast {:?}", msg);
  if (Android::SdkProxyClient::Available()) Android::ShowPlatformToast(msg);
  else engine::Toast::ShowMessage(std::move(msg));
}

}  // namespace Tolva::Utils
