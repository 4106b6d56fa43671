/*
 * Joins the ad clients to the Java SDK in both directions. Going out, a client's methods call
 * static methods of the SDK class with the activity, and the loads also pass a Java listener.
 * Coming back, the listener's native methods copy their arguments, move to the game thread, find
 * the client by its handle and give it the call, which it raises as an event. The listener holds a
 * handle and not a pointer, so a report that arrives after its client was destroyed can be
 * dropped.
 */
#include "game/ads/android_ad_clients.h"

#include <cctype>
#include <cstdint>

#include "engine/core/log.h"
#include "engine/platform/android/java_call.h"
#include "game/sdk/sdk_java.h"

namespace Tolva::Android {

using namespace engine::android;
using Common::AdPosition;
using Common::FailedEventArgs;
using Call = AdListenerTarget::Call;

namespace {

// JNI wants slashes in a class name when looking the class up, and the form L...; when the class
// stands as a type in a signature. These must match the Java classes exactly, as they are resolved
// only at run time.
constexpr const char* kListenerClass = "com/nimbrel/tolva/OnAdListener";
constexpr const char* kPositionClass = "com/tolva/sdkproxy/AdPosition";
constexpr const char* kPositionType = "Lcom/tolva/sdkproxy/AdPosition;";
// Shared by the interstitial and the rewarded video; the banner's load also takes a position, so
// it spells out its own signature.
constexpr const char* kLoadWithListener = "(Landroid/app/Activity;Lcom/tolva/sdkproxy/OnAdListener;)V";

// Used for the log line about a dropped call. The switch has no default, so a compiler can warn
// when a new Call value lacks a name.
const char* CallName(Call call) {
  switch (call) {
    case Call::Loaded: return "onAdLoaded";
    case Call::Failed: return "onAdFailed";
    case Call::Opened: return "onAdOpened";
    case Call::Closed: return "onAdClosed";
    case Call::LeftApplication: return "onAdLeftApplication";
    case Call::Started: return "onAdStarted";
    case Call::Rewarded: return "onAdRewarded";
    case Call::Completed: return "onAdCompleted";
  }
  return "?";
}

// A client's handle as the Java listener keeps it: index in the high half, generation low.
jlong PackHandle(const engine::Object& o) {
  // Index 3 with generation 7 gives 0x0000000300000007. The index is widened before the shift, as
  // shifting a 32-bit value by 32 is undefined.
  return static_cast<jlong>((static_cast<uint64_t>(o.handleIndex()) << 32) | o.handleGeneration());
}

// Undoes PackHandle: the shift leaves the index and the narrowing cast keeps the low half, the
// generation. Null comes back both when the lookup finds nothing and when the object is not an ad
// client, since dynamic_cast passes a null through.
AdListenerTarget* FindClient(jlong handle) {
  const auto bits = static_cast<uint64_t>(handle);
  engine::Object* o = engine::Object::Lookup(static_cast<uint32_t>(bits >> 32), static_cast<uint32_t>(bits));
  return dynamic_cast<AdListenerTarget*>(o);
}

// The listener's native methods. The Java text is copied out on the calling thread; the
// client is looked up only on the game thread, where clients are made and destroyed.
struct ListenerCalls {
  static void Deliver(jlong handle, Call call, std::string text = {}, float amount = 0) {
    // The lambda owns its copy of the text because it may run after the native method has
    // returned, when the Java string's local reference is no longer valid.
    DeliverOnGameThread([handle, call, text = std::move(text), amount] {
      if (AdListenerTarget* client = FindClient(handle)) client->OnListenerCall(call, text, amount);
      else engine::Debug::Log("Ad listener: {} for an ad client that is gone; dropped", CallName(call));
    });
  }

  static void JNICALL Loaded(JNIEnv*, jclass, jlong h) { Deliver(h, Call::Loaded); }
  static void JNICALL Failed(JNIEnv* env, jclass, jlong h, jstring reason) {
    Deliver(h, Call::Failed, ToUtf8(env, reason));
  }
  static void JNICALL Opened(JNIEnv*, jclass, jlong h) { Deliver(h, Call::Opened); }
  static void JNICALL Closed(JNIEnv*, jclass, jlong h) { Deliver(h, Call::Closed); }
  static void JNICALL LeftApplication(JNIEnv*, jclass, jlong h) { Deliver(h, Call::LeftApplication); }
  static void JNICALL Started(JNIEnv*, jclass, jlong h) { Deliver(h, Call::Started); }
  static void JNICALL Rewarded(JNIEnv* env, jclass, jlong h, jstring type, jfloat amount) {
    Deliver(h, Call::Rewarded, ToUtf8(env, type), amount);
  }
  static void JNICALL Completed(JNIEnv*, jclass, jlong h) { Deliver(h, Call::Completed); }

  // In the signatures J is the handle, Ljava/lang/String; the text and F the amount. Each must
  // agree with the C++ function's parameters after the jclass and with the Java declaration.
  static void Register() {
    RegisterNatives(kListenerClass, {
        NativeMethod("loaded", "(J)V", &Loaded),
        NativeMethod("failed", "(JLjava/lang/String;)V", &Failed),
        NativeMethod("opened", "(J)V", &Opened),
        NativeMethod("closed", "(J)V", &Closed),
        NativeMethod("leftApplication", "(J)V", &LeftApplication),
        NativeMethod("started", "(J)V", &Started),
        NativeMethod("rewarded", "(JLjava/lang/String;F)V", &Rewarded),
        NativeMethod("completed", "(J)V", &Completed),
    });
  }
};

// The static object of com.tolva.sdkproxy.AdPosition named by the value's name in upper case.
LocalRef<jobject> PositionObject(AdPosition position) {
  std::string name = Common::AdPositionName(position);
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF. A name "Bottom" becomes the field name BOTTOM.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  LocalRef<jclass> cls = FindClass(kPositionClass);
  if (!cls) return {};
  return GetStaticObjectField(cls.get(), name.c_str(), kPositionType);
}

// The calls every kind answers; false for the rewarded video's own.
template <typename Client> bool RaiseCommon(Client& client, Call call, const std::string& text) {
  // Raises the event with the client itself as sender. The result tells the caller whether the
  // call was handled, so a kind with more events can go on to its own.
  switch (call) {
    case Call::Loaded: client.OnAdLoaded().Raise(client); return true;
    // The Java report carries a reason but no number, so the code is 0; the controller's own
    // not-ready failure uses 1.
    case Call::Failed: client.OnAdFailed().Raise(client, FailedEventArgs{0, text}); return true;
    case Call::Opened: client.OnAdOpened().Raise(client); return true;
    case Call::Closed: client.OnAdClosed().Raise(client); return true;
    case Call::LeftApplication: client.OnAdLeavingApplication().Raise(client); return true;
    default: return false;
  }
}

}  // namespace

// Keeps the Java types out of the header. The listener is held by a global reference because a
// local one would not outlast the native call that made it.
struct AdListenerTarget::Java : SdkJava {
  GlobalRef<jobject> listener;
};

AdListenerTarget::AdListenerTarget() : java_(std::make_unique<Java>(Java{SdkJava::Make(), {}})) {
  // The native methods are bound before the listener exists, so it has no moment in which a call
  // from Java would find them missing.
  ListenerCalls::Register();
  // The temporary local reference lives to the end of this statement, long enough for the global
  // one to be made from it.
  java_->listener = GlobalRef<jobject>(NewObject(kListenerClass, "(J)V", {PackHandle(*this)}).get());
}

// Defined here, where Java is a complete type, as the unique_ptr needs to delete it.
AdListenerTarget::~AdListenerTarget() = default;

void BannerAdClient::LoadAd() {
  // Loading uses the stored position. ShowAd with a position passes its own to Java and leaves
  // position_ unchanged, so a later load goes by the stored one again.
  LocalRef<jobject> position = PositionObject(position_);
  CallStatic<void>(java_->sdkClass.get(), "loadBannerAd",
                   "(Landroid/app/Activity;Lcom/tolva/sdkproxy/AdPosition;Lcom/tolva/sdkproxy/OnAdListener;)V",
                   {java_->activity, position, java_->listener});
}

// The SDK is asked at each call; no loaded state is kept on this side that could fall out of step.
bool BannerAdClient::IsLoaded() { return java_->AskWithActivity("isBannerAdLoaded"); }

void BannerAdClient::ShowAd() { java_->CallWithActivity("showBannerAd"); }

void BannerAdClient::ShowAd(AdPosition position) {
  LocalRef<jobject> at = PositionObject(position);
  CallStatic<void>(java_->sdkClass.get(), "showBannerAd", "(Landroid/app/Activity;Lcom/tolva/sdkproxy/AdPosition;)V",
                   {java_->activity, at});
}

void BannerAdClient::HideAd() { java_->CallWithActivity("hideBannerAd"); }
void BannerAdClient::Destroy() { java_->CallWithActivity("destroyBannerAd"); }

// The result is ignored: a started, rewarded or completed call has no event on a banner and ends
// here.
void BannerAdClient::OnListenerCall(Call call, const std::string& text, float) { RaiseCommon(*this, call, text); }

void InterstitialAdClient::LoadAd() {
  CallStatic<void>(java_->sdkClass.get(), "loadInterstitialAd", kLoadWithListener, {java_->activity, java_->listener});
}

bool InterstitialAdClient::IsLoaded() { return java_->AskWithActivity("isInterstitialAdLoaded"); }
void InterstitialAdClient::ShowAd() { java_->CallWithActivity("showInterstitialAd"); }
void InterstitialAdClient::Destroy() { java_->CallWithActivity("destroyInterstitialAd"); }

void InterstitialAdClient::OnListenerCall(Call call, const std::string& text, float) {
  RaiseCommon(*this, call, text);
}

void RewardVideoAdClient::LoadAd() {
  CallStatic<void>(java_->sdkClass.get(), "loadRewardVideoAd", kLoadWithListener, {java_->activity, java_->listener});
}

bool RewardVideoAdClient::IsLoaded() { return java_->AskWithActivity("isRewardVideoAdLoaded"); }
void RewardVideoAdClient::ShowAd() { java_->CallWithActivity("showRewardVideoAd"); }
void RewardVideoAdClient::Destroy() { java_->CallWithActivity("destroyRewardVideoAd"); }

void RewardVideoAdClient::OnListenerCall(Call call, const std::string& text, float amount) {
  // The five common calls end here; what remains are the three that only this kind has. The text
  // is the failure reason there and the reward type below.
  if (RaiseCommon(*this, call, text)) return;
  switch (call) {
    case Call::Started: onAdStarted_.Raise(*this); break;
    // Not raised directly, because the base class may replace the amount: with 5 stored under
    // "r_amount", a report of 10 reaches the handlers as 5.
    case Call::Rewarded: RaiseRewarded(text, amount); break;
    case Call::Completed: onAdCompleted_.Raise(*this); break;
    default: break;
  }
}

}  // namespace Tolva::Android
