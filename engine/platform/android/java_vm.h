#pragma once

// The Java VM beside the game (Android's own, or one that a test starts), the current
// activity, and a JNIEnv for whichever thread asks. Only the JNI layer and the bridges over
// it include this header; the rest of the game reaches Java through those bridges.

#include <jni.h>

namespace engine::android {

// Android: from JNI_OnLoad. Tests: right after JNI_CreateJavaVM. The first VM stays.
void RegisterVm(JavaVM* vm);
JavaVM* Vm();

// The calling thread's JNIEnv. A thread the VM does not know yet is attached on first use
// and detached again when it ends. nullptr without a VM, or when attaching failed.
JNIEnv* Env();

// The current activity, kept as a global reference; only the first registration counts.
// Its class loader is the one FindClass uses from then on, on every thread.
bool RegisterActivity(jobject activity);
// A global reference owned by this layer, or nullptr.
jobject Activity();
// A VM and an activity are registered: on Android, or in a JVM test.
bool HasActivity();

}  // namespace engine::android
