/*
 * Calls Java through JNI and turns a failed lookup or a thrown exception into a log entry and an
 * empty result. CallStatic and Call get the thread's JNIEnv and hand Invoke the Kind that stands
 * for the C++ result type; Invoke finds the method, packs the arguments and leaves the raw value
 * in a jvalue, which Convert turns into that type. Object creation, static fields and native
 * registration keep the same order: look up, clear and check, act, clear and check. Strings cross
 * as UTF-16 units, converted here.
 */
#include "engine/platform/android/java_call.h"

#include <cassert>
#include <type_traits>
#include <vector>

#include "engine/core/log.h"

namespace engine::android {

namespace {

// Sizes the argument arrays in Invoke and NewObject. Their assert texts spell the number out, so
// change them along with it.
constexpr size_t kMaxArgs = 8;

std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

// Calls a no-argument String method of `obj`; failures inside are cleared and give "".
std::string QuietString(JNIEnv* env, jobject obj, const char* cls, const char* method) {
  // Exceptions are cleared directly here, not through TakeException, which calls this function to
  // describe what it caught.
  LocalRef<jclass> c(env->FindClass(cls));
  if (env->ExceptionCheck() || !c) {
    env->ExceptionClear();
    return {};
  }
  jmethodID m = env->GetMethodID(c.get(), method, "()Ljava/lang/String;");
  if (env->ExceptionCheck() || !m) {
    env->ExceptionClear();
    return {};
  }
  LocalRef<jstring> s(static_cast<jstring>(env->CallObjectMethod(obj, m)));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return {};
  }
  return s ? ToUtf8(env, s.get()) : std::string();
}

// Clears a pending exception and describes it as "<class>: <message>"; empty when none was
// pending. JNI allows almost no call while an exception is pending, so it is cleared first.
std::string TakeException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return {};
  // The throwable has to be fetched before the clear, which forgets it; this is one of the few
  // calls JNI permits while an exception is pending.
  LocalRef<jthrowable> thrown(env->ExceptionOccurred());
  env->ExceptionClear();
  if (!thrown) return "an exception";
  LocalRef<jclass> cls(env->GetObjectClass(thrown.get()));
  std::string name = QuietString(env, cls.get(), "java/lang/Class", "getName");
  std::string message = QuietString(env, thrown.get(), "java/lang/Throwable", "getMessage");
  // The fallback keeps the description non-empty whenever something was thrown, because callers
  // take an empty string to mean that nothing was.
  if (name.empty()) name = "a Java exception";
  return OneLine(message.empty() ? name : name + ": " + message);
}

// Makes JNI calls itself, so callers must clear a pending exception before asking for the name.
std::string ClassName(JNIEnv* env, jclass cls) {
  std::string name = cls ? QuietString(env, cls, "java/lang/Class", "getName") : std::string();
  return name.empty() ? "?" : name;
}

// Expects a code point up to 0x10FFFF that is not a surrogate; ToUtf8 replaces lone ones first.
// For example, 0x20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 2, 0x80 | 0x2C, giving E2 82
// AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The next code point of `s` from `i`, advancing `i`. A byte that does not start a
// well-formed sequence (overlong forms and surrogates included) is one U+FFFD, and decoding
// goes on at the byte after it.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
  constexpr uint32_t kBad = 0xFFFD;
  const size_t start = i;
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra;
  uint32_t cp, min;
  // min is the smallest value that needs this many bytes, so that overlong forms can be told
  // below. C0 80 decodes to 0, under 0x80, and is refused; the next call then starts at the 80,
  // which gives a second U+FFFD.
  if ((b0 & 0xE0) == 0xC0) extra = 1, cp = b0 & 0x1F, min = 0x80;
  else if ((b0 & 0xF0) == 0xE0) extra = 2, cp = b0 & 0x0F, min = 0x800;
  else if ((b0 & 0xF8) == 0xF0) extra = 3, cp = b0 & 0x07, min = 0x10000;
  else return kBad;
  for (int k = 0; k < extra; ++k) {
    // The length test comes first, so a sequence cut off by the end of the text never reads past
    // it.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      i = start + 1;
      return kBad;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    i = start + 1;
    return kBad;
  }
  return cp;
}

// Selects the family of JNI call. A new kind needs a case in Invoke and branches in KindOf and
// Convert.
enum class Kind { Void, Bool, Int, Float, Object };

// Looks the method up and calls it; false, with the exception logged, when either failed.
bool Invoke(JNIEnv* env, jclass cls, jobject target, const char* method, const char* signature, JavaArgs args,
            Kind kind, jvalue& result) {
  assert(args.size() <= kMaxArgs && "a call takes at most eight arguments");
  // A null target means a static call. Call turns null objects away beforehand, so a missing
  // instance cannot be mistaken for one.
  const bool isStatic = target == nullptr;
  jmethodID id = isStatic ? env->GetStaticMethodID(cls, method, signature) : env->GetMethodID(cls, method, signature);
  // A failed lookup leaves a Java exception pending, which must be cleared before ClassName makes
  // further JNI calls.
  if (std::string e = TakeException(env); !e.empty() || !id) {
    Debug::LogError("JNI: {}.{}{} not found: {}", ClassName(env, cls), method, signature, e);
    return false;
  }
  // For a string argument the value is a reference borrowed from the JavaArg, so args must outlive
  // the call. JNI reads the array by the signature, and its order and types have to match.
  jvalue values[kMaxArgs]{};
  size_t n = 0;
  for (const JavaArg& a : args) values[n++] = a.value();
  switch (kind) {
    case Kind::Void:
      if (isStatic) env->CallStaticVoidMethodA(cls, id, values);
      else env->CallVoidMethodA(target, id, values);
      break;
    case Kind::Bool:
      result.z = isStatic ? env->CallStaticBooleanMethodA(cls, id, values) : env->CallBooleanMethodA(target, id, values);
      break;
    case Kind::Int:
      result.i = isStatic ? env->CallStaticIntMethodA(cls, id, values) : env->CallIntMethodA(target, id, values);
      break;
    case Kind::Float:
      result.f = isStatic ? env->CallStaticFloatMethodA(cls, id, values) : env->CallFloatMethodA(target, id, values);
      break;
    case Kind::Object:
      result.l = isStatic ? env->CallStaticObjectMethodA(cls, id, values) : env->CallObjectMethodA(target, id, values);
      break;
  }
  // The result means nothing if the method threw, so this check comes before any use of it.
  if (std::string e = TakeException(env); !e.empty()) {
    // Convert takes ownership only of successful results, so a reference left here would otherwise
    // have no owner to release it.
    if (kind == Kind::Object && result.l) env->DeleteLocalRef(result.l);
    Debug::LogError("JNI: {}.{} threw {}", ClassName(env, cls), method, e);
    return false;
  }
  return true;
}

template <typename R> constexpr Kind KindOf() {
  if constexpr (std::is_void_v<R>) return Kind::Void;
  else if constexpr (std::is_same_v<R, bool>) return Kind::Bool;
  else if constexpr (std::is_same_v<R, int>) return Kind::Int;
  else if constexpr (std::is_same_v<R, float>) return Kind::Float;
  else return Kind::Object;
}

// Takes over the local reference in v.l for strings and objects. A Java null string becomes an
// engaged "", while a failed call gives nullopt, so a bool caller can likewise tell false from
// failure. env is touched only for a string when ok is true.
template <typename R> JavaResult<R> Convert(JNIEnv* env, bool ok, const jvalue& v) {
  if constexpr (std::is_void_v<R>) {
    return ok;
  } else {
    if (!ok) return std::nullopt;
    if constexpr (std::is_same_v<R, bool>) return v.z == JNI_TRUE;
    else if constexpr (std::is_same_v<R, int>) return static_cast<int>(v.i);
    else if constexpr (std::is_same_v<R, float>) return static_cast<float>(v.f);
    else if constexpr (std::is_same_v<R, std::string>) {
      LocalRef<jstring> s(static_cast<jstring>(v.l));
      return s ? ToUtf8(env, s.get()) : std::string();
    } else {
      return LocalRef<jobject>(v.l);
    }
  }
}

}  // namespace

bool ClearException(JNIEnv* env, std::string_view what) {
  std::string e = TakeException(env);
  if (e.empty()) return false;
  Debug::LogError("{} threw {}", what, e);
  return true;
}

// Copies the UTF-16 units and encodes them here because JNI's own UTF functions use a modified
// UTF-8, which writes U+0000 as two bytes and characters above 0xFFFF as two encoded surrogates.
std::string ToUtf8(JNIEnv* env, jstring text) {
  if (!env || !text) return {};
  const jsize n = env->GetStringLength(text);
  std::vector<jchar> units(static_cast<size_t>(n));
  if (n > 0) env->GetStringRegion(text, 0, n, units.data());
  if (ClearException(env, "JNI: reading a Java string")) return {};
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the ++i consumes the low half.
      u = 0x10000 + ((u - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = 0xFFFD;  // a lone surrogate
    }
    AppendUtf8(out, u);
  }
  return out;
}

// NewStringUTF would not do here: it expects modified UTF-8 and a terminating zero, which a
// string_view need not have.
LocalRef<jstring> NewJavaString(JNIEnv* env, std::string_view utf8) {
  if (!env) return {};
  std::vector<jchar> units;
  // Enough for any input, since no code point takes more UTF-16 units than it had bytes: four
  // bytes give two units, and a bad byte gives one.
  units.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = NextCodePoint(utf8, i);
    if (cp >= 0x10000) {
      // 0x1F600 becomes 0xF600, whose top ten bits 0x3D and low ten bits 0x200 give D83D DE00, the
      // reverse of the step in ToUtf8.
      cp -= 0x10000;
      units.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
    } else {
      units.push_back(static_cast<jchar>(cp));
    }
  }
  LocalRef<jstring> s(env->NewString(units.data(), static_cast<jsize>(units.size())));
  if (ClearException(env, "JNI: making a Java string")) return {};
  return s;
}

// text_ owns the Java string and value_ only borrows it, so the reference lasts as long as the
// argument does.
JavaArg::JavaArg(std::string_view text) : text_(NewJavaString(Env(), text)) { value_.l = text_.get(); }

JavaArg::JavaArg(const char* text) {
  // Building a string_view from a null pointer is undefined, so null never gets to NewJavaString.
  if (!text) return;
  text_ = NewJavaString(Env(), text);
  value_.l = text_.get();
}

template <typename R>
JavaResult<R> CallStatic(jclass cls, const char* method, const char* signature, JavaArgs args) {
  JNIEnv* env = Env();
  jvalue v{};
  bool ok = false;
  if (!env) Debug::LogError("JNI: no Java VM for {}", method);
  else if (!cls) Debug::LogError("JNI: no class for {}", method);
  else ok = Invoke(env, cls, nullptr, method, signature, args, KindOf<R>(), v);
  return Convert<R>(env, ok, v);
}

template <typename R>
JavaResult<R> CallStatic(std::string_view className, const char* method, const char* signature, JavaArgs args) {
  LocalRef<jclass> cls = FindClass(className);
  // The null env is fine because Convert does not use it when ok is false.
  if (!cls) return Convert<R>(nullptr, false, jvalue{});
  return CallStatic<R>(cls.get(), method, signature, args);
}

// The method is looked up on the object's runtime class, so inherited methods and those of a
// subclass are found without naming a class.
template <typename R>
JavaResult<R> Call(jobject target, const char* method, const char* signature, JavaArgs args) {
  JNIEnv* env = Env();
  jvalue v{};
  bool ok = false;
  if (!env) {
    Debug::LogError("JNI: no Java VM for {}", method);
  } else if (!target) {
    Debug::LogError("JNI: {} called on null", method);
  } else {
    LocalRef<jclass> cls(env->GetObjectClass(target));
    ok = Invoke(env, cls.get(), target, method, signature, args, KindOf<R>(), v);
  }
  return Convert<R>(env, ok, v);
}

// The templates are defined in a source file, so other files can link only against the result
// types instantiated here. A new type needs a line below as well as handling in KindOf and
// Convert.
#define NIMBREL_JAVA_RESULT(R)                                                          \
  template JavaResult<R> CallStatic<R>(jclass, const char*, const char*, JavaArgs);      \
  template JavaResult<R> CallStatic<R>(std::string_view, const char*, const char*, JavaArgs); \
  template JavaResult<R> Call<R>(jobject, const char*, const char*, JavaArgs);
NIMBREL_JAVA_RESULT(void)
NIMBREL_JAVA_RESULT(bool)
NIMBREL_JAVA_RESULT(int)
NIMBREL_JAVA_RESULT(float)
NIMBREL_JAVA_RESULT(std::string)
NIMBREL_JAVA_RESULT(LocalRef<jobject>)
#undef NIMBREL_JAVA_RESULT

LocalRef<jobject> NewObject(jclass cls, const char* signature, JavaArgs args) {
  assert(args.size() <= kMaxArgs && "a call takes at most eight arguments");
  JNIEnv* env = Env();
  if (!env || !cls) {
    Debug::LogError("JNI: no VM or no class for a new object");
    return {};
  }
  // JNI names every constructor <init> and gives it a void return, so one taking an int has the
  // signature (I)V.
  jmethodID ctor = env->GetMethodID(cls, "<init>", signature);
  if (std::string e = TakeException(env); !e.empty() || !ctor) {
    Debug::LogError("JNI: constructor {}{} not found: {}", ClassName(env, cls), signature, e);
    return {};
  }
  jvalue values[kMaxArgs]{};
  size_t n = 0;
  for (const JavaArg& a : args) values[n++] = a.value();
  LocalRef<jobject> obj(env->NewObjectA(cls, ctor, values));
  if (std::string e = TakeException(env); !e.empty()) {
    Debug::LogError("JNI: new {} threw {}", ClassName(env, cls), e);
    return {};
  }
  return obj;
}

LocalRef<jobject> NewObject(std::string_view className, const char* signature, JavaArgs args) {
  LocalRef<jclass> cls = FindClass(className);
  if (!cls) return {};
  return NewObject(cls.get(), signature, args);
}

LocalRef<jobject> GetStaticObjectField(jclass cls, const char* name, const char* signature) {
  JNIEnv* env = Env();
  if (!env || !cls) {
    Debug::LogError("JNI: no VM or no class for the field {}", name);
    return {};
  }
  jfieldID id = env->GetStaticFieldID(cls, name, signature);
  if (std::string e = TakeException(env); !e.empty() || !id) {
    Debug::LogError("JNI: field {}.{} not found: {}", ClassName(env, cls), name, e);
    return {};
  }
  LocalRef<jobject> value(env->GetStaticObjectField(cls, id));
  // A null field counts as a failure here, unlike a null object returned by Call, which comes back
  // as a successful result holding an empty reference.
  if (std::string e = TakeException(env); !e.empty() || !value) {
    Debug::LogError("JNI: field {}.{} has no value{}{}", ClassName(env, cls), name, e.empty() ? "" : ": ", e);
    return {};
  }
  return value;
}

bool RegisterNatives(std::string_view className, std::initializer_list<JNINativeMethod> methods) {
  JNIEnv* env = Env();
  LocalRef<jclass> cls = FindClass(className);
  if (!env || !cls) return false;
  // Must run before Java first calls these methods, unless the VM can find them by exported name.
  // A name or signature the class does not declare as native raises NoSuchMethodError, which the
  // next line logs and turns into false.
  env->RegisterNatives(cls.get(), methods.begin(), static_cast<jint>(methods.size()));
  return !ClearException(env, fmt::format("JNI: RegisterNatives on {}", className));
}

}  // namespace engine::android
