/*
 * Gathers the Java references a client of the SDK needs, calls static Java methods that take the
 * activity, and moves listener calls to the game thread.
 */
#include "game/sdk/sdk_java.h"

#include "engine/core/engine.h"
#include "engine/core/game_thread.h"
#include "engine/platform/android/java_call.h"
#include "engine/platform/android/java_vm.h"

namespace Tolva::Android {

using namespace engine::android;

namespace {
constexpr const char* kSdkClass = "com/tolva/sdkproxy/SdkProxy";
}  // namespace

SdkJava SdkJava::Make() {
  SdkJava java;
  java.activity = GlobalRef<jobject>(Activity());
  LocalRef<jclass> cls = FindClass(kSdkClass);
  java.sdkClass = GlobalRef<jclass>(cls.get());
  // Without the class there is nothing to construct, so helper stays empty.
  if (cls) java.helper = GlobalRef<jobject>(NewObject(cls.get(), "()V").get());
  return java;
}

bool SdkJava::CallWithActivity(const char* method) const {
  return CallStatic<void>(sdkClass.get(), method, "(Landroid/app/Activity;)V", {activity});
}

bool SdkJava::AskWithActivity(const char* method) const {
  return CallStatic<bool>(sdkClass.get(), method, "(Landroid/app/Activity;)Z", {activity}).value_or(false);
}

void DeliverOnGameThread(std::function<void()> call) {
  // On the game thread the call finishes before this returns, ahead of calls posted earlier that
  // still wait.
  if (engine::OnGameThread()) call();
  else engine::Engine::Post(std::move(call));
}

}  // namespace Tolva::Android
