#pragma once

// Owners of JNI references. A LocalRef belongs to the thread that made it and is deleted when
// it goes out of scope, so a long loop on one thread never fills the local reference table.
// A GlobalRef may be used and deleted on any thread.

#include <jni.h>

#include <utility>

#include "engine/platform/android/java_vm.h"

namespace engine::android {

template <typename T = jobject>
class LocalRef {
 public:
  LocalRef() = default;
  // Takes ownership of `obj`, a local reference made on this thread.
  explicit LocalRef(T obj) : obj_(obj) {}
  LocalRef(LocalRef&& o) noexcept : obj_(std::exchange(o.obj_, nullptr)) {}
  LocalRef& operator=(LocalRef&& o) noexcept {
    if (this != &o) {
      Reset();
      obj_ = std::exchange(o.obj_, nullptr);
    }
    return *this;
  }
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;
  ~LocalRef() { Reset(); }

  T get() const { return obj_; }
  explicit operator bool() const { return obj_ != nullptr; }
  void Reset() {
    if (obj_)
      if (JNIEnv* env = Env()) env->DeleteLocalRef(obj_);
    obj_ = nullptr;
  }

 private:
  T obj_ = nullptr;
};

template <typename T = jobject>
class GlobalRef {
 public:
  GlobalRef() = default;
  // A new global reference to `obj` (any kind of reference; nullptr stays empty).
  explicit GlobalRef(T obj) {
    if (obj)
      if (JNIEnv* env = Env()) obj_ = static_cast<T>(env->NewGlobalRef(obj));
  }
  GlobalRef(GlobalRef&& o) noexcept : obj_(std::exchange(o.obj_, nullptr)) {}
  GlobalRef& operator=(GlobalRef&& o) noexcept {
    if (this != &o) {
      Reset();
      obj_ = std::exchange(o.obj_, nullptr);
    }
    return *this;
  }
  GlobalRef(const GlobalRef&) = delete;
  GlobalRef& operator=(const GlobalRef&) = delete;
  ~GlobalRef() { Reset(); }

  T get() const { return obj_; }
  explicit operator bool() const { return obj_ != nullptr; }
  void Reset() {
    if (obj_)
      if (JNIEnv* env = Env()) env->DeleteGlobalRef(obj_);
    obj_ = nullptr;
  }

 private:
  T obj_ = nullptr;
};

}  // namespace engine::android
