#include "game/sdk/android_activity.h"

#include <string>

#include "engine/platform/android/java_call.h"

namespace Tolva::Android {

using namespace engine::android;

bool CallActivity(std::string_view method) {
  return Call<void>(Activity(), std::string(method).c_str(), "()V");
}

bool ShowPlatformToast(std::string_view msg) {
  // A Toast must be made on the UI thread: the activity gets a task of ours
  // (com.nimbrel.tolva.ToastTask) that makes and shows it there.
  jobject activity = Activity();
  auto context = Call<LocalRef<jobject>>(activity, "getApplicationContext", "()Landroid/content/Context;");
  if (!context) return false;
  LocalRef<jobject> task =
      NewObject("com/nimbrel/tolva/ToastTask", "(Landroid/content/Context;Ljava/lang/String;)V", {*context, msg});
  if (!task) return false;
  return Call<void>(activity, "runOnUiThread", "(Ljava/lang/Runnable;)V", {task});
}

}  // namespace Tolva::Android
