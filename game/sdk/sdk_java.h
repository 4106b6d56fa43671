#pragma once

// What every JNI client of the publisher SDK shares: the Java objects it holds, and the way
// a listener call reaches the game thread. Only the bridges' own sources include this.

#include <jni.h>

#include <functional>

#include "engine/platform/android/java_ref.h"

namespace Tolva::Android {

// The Java side of one client, taken once when it is made: the current activity, the SDK's
// class, and the SDK object (made with its no-argument constructor; its methods are static
// and called through the class).
struct SdkJava {
  engine::android::GlobalRef<jobject> activity;
  engine::android::GlobalRef<jclass> sdkClass;
  engine::android::GlobalRef<jobject> helper;

  static SdkJava Make();

  // A static method of the SDK whose one argument is the activity: "(Landroid/app/Activity;)V".
  bool CallWithActivity(const char* method) const;
  // The same, answering a boolean: "(Landroid/app/Activity;)Z"; false when the call failed.
  bool AskWithActivity(const char* method) const;
};

// Runs `call` on the game thread: now when already there, else at the next frame's post
// point, after the calls posted before it. A listener call touches nothing of the game off
// the game thread; what it needs it copies out of Java first.
void DeliverOnGameThread(std::function<void()> call);

// An entry of a RegisterNatives table. JNI takes the names as char* and never writes
// through them.
template <typename F> JNINativeMethod NativeMethod(const char* name, const char* signature, F* fn) {
  return {const_cast<char*>(name), const_cast<char*>(signature), reinterpret_cast<void*>(fn)};
}

}  // namespace Tolva::Android
