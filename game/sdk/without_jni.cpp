// A desktop build made without a JDK has no JNI clients: no Java VM can be registered in it,
// so the bridge is never available and the desktop SDK and test ads serve.

#if !NIMBREL_HAVE_JNI

#include "game/sdk/android_activity.h"
#include "game/sdk/sdk_proxy_client.h"

namespace Tolva::Android {

bool SdkProxyClient::Available() { return false; }
bool CallActivity(std::string_view) { return false; }
bool ShowPlatformToast(std::string_view) { return false; }

}  // namespace Tolva::Android

#endif
