/*
 * Carries calls between the game and the Java SDK in both directions. Outgoing operations go
 * through JNI to static methods on the SDK's class, mostly with a type signature written beside
 * the call, and a failed call is turned into a fallback value. Answers to the exit and
 * exchange-code requests come back through listener objects, whose native methods copy what they
 * need out of Java, move to the game thread and raise the matching event on the current bridge.
 * Constructing a bridge publishes it in `instance` and registers those native methods, so both are
 * in place before Exit or ExCode can hand over a listener.
 */
#include "game/sdk/sdk_proxy_client.h"

#include <functional>

#include "engine/core/log.h"
#include "engine/platform/android/java_call.h"
#include "engine/platform/android/java_vm.h"
#include "engine/platform/application.h"
#include "game/sdk/sdk_java.h"
#include "game/sdk/sdk_text.h"

namespace Tolva::Android {

using namespace engine::android;
using Common::AdPosition;

namespace {

constexpr const char* kExitListenerClass = "com/nimbrel/tolva/OnExitListener";
constexpr const char* kExcodeListenerClass = "com/nimbrel/tolva/OnExcodeListener";

constexpr const char* kNoArgsText = "()Ljava/lang/String;";

}  // namespace

// The SDK's listener calls, bound to the native methods of our listener classes. The
// posted call looks for the bridge when it runs.
struct ListenerCalls {
  // The callable must own everything it uses, because it may run after the native method has
  // returned to Java. That is why the callers below capture strings by move and look up `instance`
  // inside the lambda instead of capturing a bridge pointer that could be gone by then.
  static void Deliver(std::function<void()> call) { DeliverOnGameThread(std::move(call)); }

  static void JNICALL ExitConfirm(JNIEnv*, jobject) {
    Deliver([] {
      if (SdkProxyClient* b = SdkProxyClient::instance) {
        b->onExitConfirm_.Raise(*b);
      } else {
        // With no bridge there is no event to raise and so no handler that could quit, yet the
        // player has already agreed to leave.
        engine::Debug::Log("onExitConfirm with no SDK bridge: quitting");
        engine::Application::Quit();
      }
    });
  }
  static void JNICALL ExitCancel(JNIEnv*, jobject) {
    Deliver([] {
      if (SdkProxyClient* b = SdkProxyClient::instance) b->onExitCancel_.Raise(*b);
    });
  }
  static void JNICALL ExcodeSuccess(JNIEnv*, jobject, jobject result) {
    // The text is read here: Java references do not travel to the game thread.
    std::string text;
    // A null result, or a toString call that yields nothing, leaves the text empty; the success
    // event is still raised with that empty text.
    if (result) text = Call<std::string>(result, "toString", kNoArgsText).value_or("");
    Deliver([text = std::move(text)] {
      if (SdkProxyClient* b = SdkProxyClient::instance) b->onExcodeSuccess_.Raise(*b, Common::Reward{text, 0});
    });
  }
  static void JNICALL ExcodeFailure(JNIEnv* env, jobject, jstring message) {
    // The message is converted to UTF-8 before posting for the same reason: the jstring belongs to
    // this native call. The SDK passes no number here, so Code is 0 for every exchange failure.
    Common::FailedEventArgs failure{0, ToUtf8(env, message)};
    Deliver([failure = std::move(failure)] {
      if (SdkProxyClient* b = SdkProxyClient::instance) b->onExcodeFailure_.Raise(*b, failure);
    });
  }
  static void JNICALL ExcodeCanceled(JNIEnv*, jobject) {
    Deliver([] {
      if (SdkProxyClient* b = SdkProxyClient::instance) b->onExcodeCanceled_.Raise(*b);
    });
  }

  // The names and signatures must match the native declarations in the Java listener classes. For
  // instance, "(Ljava/lang/Object;)V" takes one object and returns nothing, which is why
  // ExcodeSuccess has one jobject after the receiver.
  static void Register() {
    RegisterNatives(kExitListenerClass, {
        NativeMethod("onExitConfirm", "()V", &ExitConfirm),
        NativeMethod("onExitCancel", "()V", &ExitCancel),
    });
    RegisterNatives(kExcodeListenerClass, {
        NativeMethod("onSuccess", "(Ljava/lang/Object;)V", &ExcodeSuccess),
        NativeMethod("onFailure", "(Ljava/lang/String;)V", &ExcodeFailure),
        NativeMethod("onCanceled", "()V", &ExcodeCanceled),
    });
  }
};

// Defined here so that the header needs no JNI types. The unique_ptr member needs the complete
// type when it is destroyed, so the destructor has to stay in this file, below this line.
struct SdkProxyClient::Java : SdkJava {};

bool SdkProxyClient::Available() { return HasActivity(); }

SdkProxyClient::SdkProxyClient() : java_(std::make_unique<Java>(Java{SdkJava::Make()})) {
  instance = this;
  ListenerCalls::Register();
}

SdkProxyClient::~SdkProxyClient() {
  // A newer bridge may have taken over. If A is made, then B, and then A is destroyed, `instance`
  // must go on pointing at B.
  if (instance == this) instance = nullptr;
}

void SdkProxyClient::CallWithActivity(const char* method) { java_->CallWithActivity(method); }

std::string SdkProxyClient::CallForText(const char* method) {
  // "()Ljava/lang/String;" means no arguments and a String result, so this serves just the SDK
  // getters of that shape. A failed call gives "".
  return CallStatic<std::string>(java_->sdkClass.get(), method, kNoArgsText).value_or("");
}

void SdkProxyClient::Init() { CallWithActivity("init"); }

std::string SdkProxyClient::GetConfig() {
  return CallStatic<std::string>(java_->sdkClass.get(), "getConfig", kNoArgsText).value_or("{}");
}

std::string SdkProxyClient::GetChannel() { return CallForText("getChannel"); }

void SdkProxyClient::Exit() {
  // A fresh listener is made for each request. If it cannot be created the SDK is not asked, and
  // no exit event follows from this call.
  LocalRef<jobject> listener = NewObject(kExitListenerClass, "()V");
  if (!listener) return;
  CallStatic<void>(java_->sdkClass.get(), "onExit",
                   "(Landroid/app/Activity;Lcom/tolva/sdkproxy/OnExitListener;)V", {java_->activity, listener});
}

void SdkProxyClient::ExCode() {
  LocalRef<jobject> listener = NewObject(kExcodeListenerClass, "()V");
  if (!listener) return;
  CallStatic<void>(java_->sdkClass.get(), "excode",
                   "(Landroid/app/Activity;Lcom/tolva/sdkproxy/OnExcodeListener;)V", {java_->activity, listener});
}

// Java picks the overload by signature: this one has a String between the activity and the
// listener, and the argument list must keep that order.
void SdkProxyClient::ExCode(std::string_view code) {
  LocalRef<jobject> listener = NewObject(kExcodeListenerClass, "()V");
  if (!listener) return;
  CallStatic<void>(java_->sdkClass.get(), "excode",
                   "(Landroid/app/Activity;Ljava/lang/String;Lcom/tolva/sdkproxy/OnExcodeListener;)V",
                   {java_->activity, code, listener});
}

void SdkProxyClient::OpenTerms() { CallWithActivity("openTerms"); }
void SdkProxyClient::OpenPrivacy() { CallWithActivity("openPrivacy"); }

std::string SdkProxyClient::GetAppInfo(std::string_view k, std::string_view defVal) {
  std::string v = CallStatic<std::string>(java_->sdkClass.get(), "getAppInfo",
                                          "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", {".", k})
                      .value_or("");
  // An empty answer counts as no answer, so a failed call and a key with empty text both give
  // defVal.
  return v.empty() ? std::string(defVal) : v;
}

void SdkProxyClient::OnMoreGames() { CallWithActivity("onMoreGame"); }
std::string SdkProxyClient::GetAppName() { return CallForText("getAppName"); }
std::string SdkProxyClient::GetPackageName() { return CallForText("getPackageName"); }
std::string SdkProxyClient::GetVersionName() { return CallForText("getAppVersionName"); }

int SdkProxyClient::GetVersionCode() {
  // Two ways to reach 0: a failed call gives it directly, while text that does not parse goes
  // through VersionCodeOf, which also logs it.
  auto text = CallStatic<std::string>(java_->sdkClass.get(), "getAppVersionCode", kNoArgsText);
  return text ? Utils::VersionCodeOf(*text) : 0;
}

void SdkProxyClient::LogEvent(std::string_view name, std::string_view data) {
  CallStatic<void>(java_->sdkClass.get(), "logEvent", "(Ljava/lang/String;Ljava/lang/String;)V", {name, data});
}

void SdkProxyClient::ShowToast(std::string_view msg, int duration) {
  CallStatic<void>(java_->sdkClass.get(), "showToast", "(Landroid/app/Activity;Ljava/lang/String;I)V",
                   {java_->activity, msg, duration});
}

// Setting the position is the same SDK call as showing, so it also asks for the ad to be shown.
void SdkProxyClient::SetFloatAdPosition(AdPosition position) { ShowFloatAd(position); }

void SdkProxyClient::ShowFloatAd(AdPosition position) {
  // The enumerator's number crosses to Java, not its name: BottomRight goes as 5 and NONE as -1.
  // Renumbering AdPosition would change what the SDK receives.
  CallStatic<void>(java_->sdkClass.get(), "showFloatAd", "(Landroid/app/Activity;I)V",
                   {java_->activity, static_cast<int>(position)});
}

void SdkProxyClient::HideFloatAd() { CallWithActivity("hideFloatAd"); }

bool SdkProxyClient::IsStartFromGameCenter() {
  return CallStatic<bool>(java_->sdkClass.get(), "isStartFromGameCenter", "()Z").value_or(false);
}

void SdkProxyClient::StartFromGameCenter() { CallWithActivity("startFromGameCenter"); }

}  // namespace Tolva::Android
