#pragma once

// The current activity's side of the bridge: its own methods and the platform toast. Both
// need a Java VM and an activity (Tolva::Android::SdkProxyClient::Available()); failures are
// logged in one line and reported as false.

#include <string_view>

namespace Tolva::Android {

// The activity's instance method `method`, without arguments ("HideSplash", "OpenHelp").
bool CallActivity(std::string_view method);

// android.widget.Toast.makeText(context, msg, LENGTH_SHORT).show(), on the activity's UI
// thread; returns before the toast shows.
bool ShowPlatformToast(std::string_view msg);

}  // namespace Tolva::Android
