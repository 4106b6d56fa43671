#pragma once

// Calls into Java by name and signature. Every call checks for a Java exception afterwards;
// one that is pending is cleared and logged in one line with its class and message, and the
// call reports failure, so no exception is ever left pending for the next JNI call (which
// would abort the VM). A method or class that does not exist fails the same way.
//
// Arguments convert as: text (std::string, std::string_view, const char*) to
// java.lang.String, int to int, jlong to long, bool to boolean, float to float, and jobject
// or a reference owner as it is. Results: void (true when the call went through), bool, int, float,
// std::string (a null String gives empty text) and LocalRef<jobject>.

#include <jni.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/android/java_ref.h"

namespace engine::android {

// A class by its name, with dots or slashes ("com.tolva.sdkproxy.SdkProxy"). Goes through
// the activity's class loader once one is registered, so it also finds the game's classes
// from threads that native code attached (where JNI's own FindClass sees only the system
// classes on Android). Empty, with one log line, when the class cannot be found.
LocalRef<jclass> FindClass(std::string_view name);

// When a Java exception is pending: clears it, logs "<what> threw <class>: <message>" and
// returns true.
bool ClearException(JNIEnv* env, std::string_view what);

// Java text to UTF-8 and back, by way of UTF-16 (JNI's "modified UTF-8" differs from UTF-8
// for characters outside the BMP, and NewStringUTF rejects malformed input). Bytes that are
// not UTF-8 become U+FFFD.
std::string ToUtf8(JNIEnv* env, jstring text);
LocalRef<jstring> NewJavaString(JNIEnv* env, std::string_view utf8);

// One argument of a call.
class JavaArg {
 public:
  JavaArg(bool b) { value_.z = b ? JNI_TRUE : JNI_FALSE; }
  JavaArg(int i) { value_.i = i; }
  JavaArg(jlong j) { value_.j = j; }
  JavaArg(float f) { value_.f = f; }
  JavaArg(jobject o) { value_.l = o; }
  JavaArg(std::nullptr_t) { value_.l = nullptr; }
  template <typename T> JavaArg(const LocalRef<T>& r) { value_.l = r.get(); }
  template <typename T> JavaArg(const GlobalRef<T>& r) { value_.l = r.get(); }
  JavaArg(std::string_view text);
  JavaArg(const std::string& text) : JavaArg(std::string_view(text)) {}
  JavaArg(const char* text);  // nullptr gives a null String

  const jvalue& value() const { return value_; }

 private:
  jvalue value_{};
  LocalRef<jstring> text_;
};

using JavaArgs = std::initializer_list<JavaArg>;

template <typename R> struct JavaResultOf { using type = std::optional<R>; };
template <> struct JavaResultOf<void> { using type = bool; };
template <typename R> using JavaResult = typename JavaResultOf<R>::type;

// A static method of `cls`, or of the class named `className`.
template <typename R>
JavaResult<R> CallStatic(jclass cls, const char* method, const char* signature, JavaArgs args = {});
template <typename R>
JavaResult<R> CallStatic(std::string_view className, const char* method, const char* signature, JavaArgs args = {});
// An instance method of `target` (virtual dispatch, as Java would call it).
template <typename R>
JavaResult<R> Call(jobject target, const char* method, const char* signature, JavaArgs args = {});
// A new object of `cls` through the constructor of `signature` ("()V" for none).
LocalRef<jobject> NewObject(jclass cls, const char* signature, JavaArgs args = {});
LocalRef<jobject> NewObject(std::string_view className, const char* signature, JavaArgs args = {});

// The value of a static object field of `cls` (an enumeration's constant); empty, with one
// log line, when the field does not exist or holds null.
LocalRef<jobject> GetStaticObjectField(jclass cls, const char* name, const char* signature);

// Binds the `native` methods of a class of ours to C++ functions.
bool RegisterNatives(std::string_view className, std::initializer_list<JNINativeMethod> methods);

}  // namespace engine::android
