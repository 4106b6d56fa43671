/*
 * Keeps one process-wide VM, activity and class loader in atomics, and gives each calling thread
 * its own JNIEnv. RegisterVm has to run first, since Env returns nullptr until a VM is stored and
 * the JNI work here starts from Env. RegisterActivity then caches the activity's loader, and from
 * that moment FindClass asks the loader instead of JNI's own lookup.
 */
#include "engine/platform/android/java_vm.h"

#include <atomic>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/android/java_call.h"

#ifdef __ANDROID__
#include <SDL_system.h>
#endif

namespace engine::android {

namespace {

std::atomic<JavaVM*> gVm{nullptr};
// Global references, set once and kept for the life of the process.
std::atomic<jobject> gActivity{nullptr};
std::atomic<jobject> gClassLoader{nullptr};
std::atomic<jmethodID> gLoadClass{nullptr};

// Detaches, when its thread ends, a thread that Env() attached.
struct AttachedThread {
  // Stays null on threads that Env() found already attached, so their exit detaches nothing here.
  JavaVM* vm = nullptr;
  ~AttachedThread() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local AttachedThread tAttached;

// JNI's FindClass wants "java/lang/String" while ClassLoader.loadClass wants "java.lang.String";
// this and Dotted let callers pass either form.
std::string Slashed(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c == '.') c = '/';
  return s;
}

std::string Dotted(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c == '/') c = '.';
  return s;
}

}  // namespace

void RegisterVm(JavaVM* vm) {
  // A failed exchange writes the stored VM into `none`, so registering the same VM twice passes
  // silently and only a different one is warned about.
  JavaVM* none = nullptr;
  if (!gVm.compare_exchange_strong(none, vm) && none != vm)
    Debug::LogWarning("JNI: a second Java VM was registered; the first one stays");
}

JavaVM* Vm() { return gVm.load(); }

JNIEnv* Env() {
  JavaVM* vm = gVm.load();
  if (!vm) return nullptr;
  JNIEnv* env = nullptr;
  const jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (rc == JNI_OK) return env;
  if (rc != JNI_EDETACHED) {
    Debug::LogError("JNI: GetEnv failed with {}", rc);
    return nullptr;
  }
  JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("nimbrel-native"), nullptr};
#ifdef __ANDROID__
  // Android's jni.h declares this parameter as JNIEnv**, the desktop JDK's as void**, hence the
  // two branches.
  const jint attached = vm->AttachCurrentThread(&env, &args);
#else
  const jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args);
#endif
  if (attached != JNI_OK) {
    Debug::LogError("JNI: this thread could not be attached to the VM ({})", attached);
    return nullptr;
  }
  // Set only after a successful attach; the thread_local's destructor then detaches this thread as
  // it ends.
  tAttached.vm = vm;
  return env;
}

bool RegisterActivity(jobject activity) {
  JNIEnv* env = Env();
  if (!env || !activity) {
    Debug::LogError("JNI: no VM or no activity to register");
    return false;
  }
  if (gActivity.load()) {
    Debug::LogWarning("JNI: the activity is registered already; the first one stays");
    return false;
  }
  // The activity's class came through the application's class loader, which knows every
  // class of the game; keep it for lookups from any thread.
  LocalRef<jclass> activityClass(env->GetObjectClass(activity));
  auto loader = Call<LocalRef<jobject>>(activityClass.get(), "getClassLoader", "()Ljava/lang/ClassLoader;");
  LocalRef<jclass> loaderClass(env->FindClass("java/lang/ClassLoader"));
  if (ClearException(env, "JNI: java.lang.ClassLoader lookup")) return false;
  jmethodID loadClass = env->GetMethodID(loaderClass.get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  if (ClearException(env, "JNI: ClassLoader.loadClass lookup")) return false;
  // The outer test covers a failed call, the inner one a null loader. In both cases the activity
  // is still registered and FindClass stays on JNI's lookup.
  if (loader && *loader) {
    // The method ID is stored before the loader, because FindClass takes a non-null loader as the
    // sign that both are ready.
    gLoadClass.store(loadClass);
    gClassLoader.store(env->NewGlobalRef(loader->get()));
  }
  gActivity.store(env->NewGlobalRef(activity));
  return true;
}

jobject Activity() {
#ifdef __ANDROID__
  // SDL keeps the activity; take it the first time someone asks.
  if (!gActivity.load() && gVm.load())
    if (JNIEnv* env = Env())
      if (jobject a = static_cast<jobject>(SDL_AndroidGetActivity())) {
        RegisterActivity(a);
        // SDL returns a new local reference, and RegisterActivity has made its own global one.
        env->DeleteLocalRef(a);
      }
#endif
  return gActivity.load();
}

bool HasActivity() { return gVm.load() && Activity(); }

LocalRef<jclass> FindClass(std::string_view name) {
  JNIEnv* env = Env();
  if (!env) return {};
  jobject loader = gClassLoader.load();
  if (!loader) {
    LocalRef<jclass> cls(env->FindClass(Slashed(name).c_str()));
    if (ClearException(env, fmt::format("JNI: class {} lookup", Dotted(name)))) return {};
    return cls;
  }
  LocalRef<jstring> dotted = NewJavaString(env, Dotted(name));
  LocalRef<jclass> cls(static_cast<jclass>(env->CallObjectMethod(loader, gLoadClass.load(), dotted.get())));
  // loadClass reports an unknown class by throwing, so the exception is cleared here and the
  // result is empty.
  if (ClearException(env, fmt::format("JNI: class {} lookup", Dotted(name)))) return {};
  return cls;
}

}  // namespace engine::android

#ifdef __ANDROID__
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  engine::android::RegisterVm(vm);
  return JNI_VERSION_1_6;
}
#endif
