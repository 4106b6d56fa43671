#pragma once

// Owners of JNI references. A LocalRef belongs to the thread that made it and is deleted when
// it goes out of scope, so a long loop on one thread never fills the local reference table.
// A GlobalRef may be used and deleted on any thread.

#include <jni.h>

#include <utility>

#include "engine/platform/android/java_vm.h"

namespace engine::android {

namespace detail {

// A move-only owner of one reference, deleted by `Release::Delete(env, obj)`.
template <typename T, typename Release>
class OwnedRef {
 public:
  OwnedRef() = default;
  OwnedRef(OwnedRef&& o) noexcept : obj_(std::exchange(o.obj_, nullptr)) {}
  OwnedRef& operator=(OwnedRef&& o) noexcept {
    if (this != &o) {
      Reset();
      obj_ = std::exchange(o.obj_, nullptr);
    }
    return *this;
  }
  OwnedRef(const OwnedRef&) = delete;
  OwnedRef& operator=(const OwnedRef&) = delete;
  ~OwnedRef() { Reset(); }

  T get() const { return obj_; }
  explicit operator bool() const { return obj_ != nullptr; }
  void Reset() {
    if (obj_)
      if (JNIEnv* env = Env()) Release::Delete(env, obj_);
    obj_ = nullptr;
  }

 protected:
  explicit OwnedRef(T obj) : obj_(obj) {}

 private:
  T obj_ = nullptr;
};

struct DeleteLocal {
  static void Delete(JNIEnv* env, jobject obj) { env->DeleteLocalRef(obj); }
};
struct DeleteGlobal {
  static void Delete(JNIEnv* env, jobject obj) { env->DeleteGlobalRef(obj); }
};

}  // namespace detail

template <typename T = jobject>
class LocalRef : public detail::OwnedRef<T, detail::DeleteLocal> {
 public:
  LocalRef() = default;
  // Takes ownership of `obj`, a local reference made on this thread.
  explicit LocalRef(T obj) : detail::OwnedRef<T, detail::DeleteLocal>(obj) {}
};

template <typename T = jobject>
class GlobalRef : public detail::OwnedRef<T, detail::DeleteGlobal> {
 public:
  GlobalRef() = default;
  // A new global reference to `obj` (any kind of reference; nullptr stays empty).
  explicit GlobalRef(T obj) : detail::OwnedRef<T, detail::DeleteGlobal>(NewGlobal(obj)) {}

 private:
  static T NewGlobal(T obj) {
    JNIEnv* env = obj ? Env() : nullptr;
    return env ? static_cast<T>(env->NewGlobalRef(obj)) : nullptr;
  }
};

}  // namespace engine::android
