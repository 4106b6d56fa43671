/*
 * Connects game screens to the SDK facade and keeps the time record behind the offline span. A
 * screen's request stores its callbacks and then calls the facade; the answer arrives as an event,
 * whose handler either runs the callback at once (the cancels) or starts a coroutine that runs it
 * at the end of the frame. Initialize must have subscribed before a request goes out, so Exit and
 * Excode call it themselves rather than rely on Start. The time record is written on pause and
 * quit as file-time text in the preferences and read back against the current time.
 */
#include "game/sdk/sdk_proxy_controller.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/platform/wall_clock.h"
#include "game/sdk/android_activity.h"
#include "game/sdk/desktop_sdk.h"
#include "game/sdk/sdk_json.h"
#include "game/sdk/sdk_proxy.h"
#include "game/sdk/sdk_proxy_client.h"
#include "game/sdk/sdk_text.h"
#include "game/sdk/sdk_trace.h"

namespace nimbrel {

namespace Debug = engine::Debug;
using Tolva::Api::SdkProxy;
using Tolva::Common::FailedEventArgs;
using Tolva::Common::Reward;

namespace {

// 1970-01-01 00:00 UTC as a file time.
constexpr int64_t kUnixEpochFileTime = 116'444'736'000'000'000;

bool IsTrue(const std::string& flag) { return flag == "true"; }

}  // namespace

int64_t FileTimeNow() {
  auto sinceUnixEpoch = std::chrono::duration_cast<FileTimeSpan>(engine::WallClock::Now().time_since_epoch());
  // Both terms count 100-nanosecond ticks, so they add directly. One second after the Unix epoch
  // is 10,000,000 ticks, giving 116,444,736,010,000,000.
  return kUnixEpochFileTime + sinceUnixEpoch.count();
}

void SdkProxyController::Awake() { engine::ClaimSingleton(Instance, this); }

void SdkProxyController::Start() {
  // A duplicate is gone at the end of this frame.
  if (Instance != this) return;
  StartCoroutine(CloseSplash());
  Initialize();
  IsStart = true;
}

void SdkProxyController::OnApplicationPause(bool paused) {
  // A pause that arrives before Start would overwrite the instant left by the previous run, and
  // the offline span would then come out near zero. The Instance check keeps a duplicate, which
  // still lives until its frame ends, from writing the record.
  if (Instance == this && paused && IsStart) SetLastTime();
}

void SdkProxyController::OnApplicationQuit() {
  if (Instance == this) SetLastTime();
}

void SdkProxyController::Initialize() {
  // Start, Exit and Excode all come through here. Without this guard a second pass would connect a
  // second set of handlers, and one SDK event would be handled twice.
  if (IsInitialized) return;
  SdkProxy& sdk = SdkProxy::Instance();
  subscriptions_.push_back(sdk.OnExcodeSuccess().Connect(
      this, [this](Client& s, const Reward& r) { HandleExcodeSuccess(s, r); }));
  subscriptions_.push_back(sdk.OnExcodeFailure().Connect(
      this, [this](Client& s, const FailedEventArgs& f) { HandleExcodeFailure(s, f); }));
  subscriptions_.push_back(sdk.OnExcodeCanceled().Connect(this, [this](Client& s) { HandleExcodeCanceled(s); }));
  subscriptions_.push_back(sdk.OnExitConfirm().Connect(this, [this](Client& s) { HandleExitConfirm(s); }));
  subscriptions_.push_back(sdk.OnExitCancel().Connect(this, [this](Client& s) { HandleExitCancel(s); }));
  subscriptions_.push_back(sdk.OnInitSuccess().Connect(this, [this](Client& s) { HandleInitSuccess(s); }));
  IsInitialized = true;
}

void SdkProxyController::Exit(std::function<void()> OnExitConfirm, std::function<void()> OnExitCancel) {
  // A request made before the first frame must still hear its answer.
  Initialize();
  // The callbacks are stored before the SDK is asked, because a listener call made on the game
  // thread is raised at once: a cancel could arrive before SdkProxy's Exit returns.
  _onExitConfirm = std::move(OnExitConfirm);
  _onExitCancel = std::move(OnExitCancel);
  SdkProxy::Instance().Exit();
}

void SdkProxyController::Excode(std::string_view code, std::function<void(const JSONNode&)> OnExcodeSuccess,
                                std::function<void(const FailedEventArgs&)> OnExcodeFailure,
                                std::function<void()> OnExcodeCanceled) {
  Initialize();
  _onExcodeSuccess = std::move(OnExcodeSuccess);
  _onExcodeFailure = std::move(OnExcodeFailure);
  _onExcodeCanceled = std::move(OnExcodeCanceled);
  // An empty code selects the overload without a code argument, which leaves asking the player to
  // the SDK.
  if (code.empty()) SdkProxy::Instance().ExCode();
  else SdkProxy::Instance().ExCode(code);
}

void SdkProxyController::OpenPrivacy() { CallAndroid("OpenPrivacy"); }
void SdkProxyController::OpenHelp() { CallAndroid("OpenHelp"); }
void SdkProxyController::OpenTerms() { CallAndroid("OpenTerms"); }

// The method is named by text, so the compiler does not check the spelling at the call sites. The
// trace line is written first and appears whichever platform branch is taken.
void SdkProxyController::CallAndroid(std::string_view method) {
  Tolva::Utils::SdkTrace::Write("activity {}", method);
  if (Tolva::Android::SdkProxyClient::Available()) Tolva::Android::CallActivity(method);
  else Tolva::Desktop::DesktopSdk::ActivityCall(method);
}

// The default decides what an empty answer means: here "true" leaves the flag on, while the flags
// below pass "" and read as off.
bool SdkProxyController::IsAdFlag() const { return IsTrue(GetAppInfo("ad_flag", "true")); }
bool SdkProxyController::IsHelp() const { return IsTrue(GetAppInfo("help", "")); }
bool SdkProxyController::IsPrivacy() const { return IsTrue(GetAppInfo("privacy", "")); }
bool SdkProxyController::IsProtocol() const { return IsTrue(GetAppInfo("protocol", "")); }
bool SdkProxyController::IsExcode() const { return IsTrue(GetAppInfo("excode", "")); }
bool SdkProxyController::IsMore() const { return IsTrue(GetAppInfo("more", "")); }

std::string SdkProxyController::GetAppInfo(std::string_view k, std::string_view defVal) const {
  return SdkProxy::Instance().GetAppInfo(k, defVal);
}
std::string SdkProxyController::GetConfig() const { return SdkProxy::Instance().GetConfig(); }
std::string SdkProxyController::GetChannel() const { return SdkProxy::Instance().GetChannel(); }
std::string SdkProxyController::GetAppName() const { return SdkProxy::Instance().GetAppName(); }
std::string SdkProxyController::GetPackageName() const { return SdkProxy::Instance().GetPackageName(); }
std::string SdkProxyController::GetVersionName() const { return SdkProxy::Instance().GetVersionName(); }
int SdkProxyController::GetVersionCode() const { return SdkProxy::Instance().GetVersionCode(); }
void SdkProxyController::ShowToast(std::string_view msg, int duration) const {
  SdkProxy::Instance().ShowToast(msg, duration);
}
void SdkProxyController::OnMoreGames() const { SdkProxy::Instance().OnMoreGames(); }
void SdkProxyController::SetFloatAdPosition(Tolva::Common::AdPosition position) const {
  SdkProxy::Instance().SetFloatAdPosition(position);
}
void SdkProxyController::StartFromGameCenter() const { SdkProxy::Instance().StartFromGameCenter(); }
bool SdkProxyController::IsStartFromGameCenter() const { return SdkProxy::Instance().IsStartFromGameCenter(); }

void SdkProxyController::LogEvent(std::string_view name, const EventData& data) const {
  // The ordered variant keeps members in the order of `data`; plain nlohmann::json would sort them
  // by key.
  nlohmann::ordered_json members = nlohmann::ordered_json::object();
  // A repeated key keeps its first place and takes the last value: level=1, then level=2, sends
  // {"level":"2"}. Empty data sends {}.
  for (const auto& [key, value] : data) members[key] = value;
  // Replace, not throw, on text that is not UTF-8: the event still goes out.
  SdkProxy::Instance().LogEvent(name, members.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void SdkProxyController::SetLastTime() { engine::Prefs::SetString(LAST_TIME_KEY, std::to_string(FileTimeNow())); }

int64_t SdkProxyController::GetLastTime() const { return GetLastTime(FileTimeNow()); }

// The caller supplies now, so a missing or unreadable record returns exactly that instant and the
// span worked out from it is exactly zero, not the few ticks between two clock readings.
int64_t SdkProxyController::GetLastTime(int64_t nowFileTime) const {
  if (!engine::Prefs::HasKey(LAST_TIME_KEY)) return nowFileTime;
  const std::string stored = engine::Prefs::GetString(LAST_TIME_KEY);
  if (auto t = Tolva::Utils::ParseInt64(stored)) return *t;
  Debug::LogError("{} holds \"{}\", not a decimal number; taken as absent", LAST_TIME_KEY, Tolva::Utils::Excerpt(stored));
  return nowFileTime;
}

void SdkProxyController::RemoveLastTime() { engine::Prefs::DeleteKey(LAST_TIME_KEY); }

FileTimeSpan SdkProxyController::GetOfflineTimeSpan() const { return GetOfflineTimeSpan(FileTimeNow()); }

FileTimeSpan SdkProxyController::GetOfflineTimeSpan(int64_t nowFileTime) const {
  // Both instants are UTC, so the span is the time that really passed, even across a change
  // of the local clock's offset. A stored value far off saturates instead of overflowing.
  int64_t span;
  // Normally this is a plain difference: 36,000,000,000 ticks is one hour, and a stored instant
  // later than now gives a negative span. With a positive now, overflow needs a negative stored
  // value, so the true span is too large and becomes the maximum: now 1,000 and stored
  // -9,223,372,036,854,775,000 would pass the int64 limit by 193.
  if (__builtin_sub_overflow(nowFileTime, GetLastTime(nowFileTime), &span))
    span = nowFileTime > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return FileTimeSpan(span);
}

void SdkProxyController::HandleExcodeSuccess(Client&, const Reward& reward) {
  Debug::Log("HandleExcodeSuccess");
  // For an exchange code, Type holds the SDK's JSON text, from which the award is taken. The award
  // is moved into the coroutine, which outlives this handler and its `reward` reference.
  if (auto award = ParseExcodeAward(reward.Type)) StartCoroutine(CRExcodeSuccess(std::move(*award)));
}

void SdkProxyController::HandleExcodeFailure(Client&, const FailedEventArgs& failure) {
  // The coroutine takes its argument by value, so the failure is copied and remains valid after
  // the event has finished.
  StartCoroutine(CRExcodeFailure(failure));
}

void SdkProxyController::HandleExcodeCanceled(Client&) {
  // Runs inside the event, without waiting for the end of the frame. Taking the callback out also
  // means a second cancel finds nothing to call.
  if (auto cb = std::exchange(_onExcodeCanceled, {})) cb();
}

void SdkProxyController::HandleExitConfirm(Client&) {
  Debug::Log("HandleExitConfirm");
  StartCoroutine(CRExitConfirm());
}

void SdkProxyController::HandleExitCancel(Client&) {
  Debug::Log("HandleExitCancel");
  if (auto cb = std::exchange(_onExitCancel, {})) cb();
}

void SdkProxyController::HandleInitSuccess(Client&) {
  Debug::Log("HandleInitSuccess");
  OnInitSuccess.Raise(*this);
}

engine::Routine SdkProxyController::CloseSplash() {
  co_await engine::EndOfFrame{};
  CallAndroid("HideSplash");
}

// Each callback is taken out before it runs, so one that stores a new callback (a screen
// asking again) keeps it.
engine::Routine SdkProxyController::CRExitConfirm() {
  co_await engine::EndOfFrame{};
  // The callback serves one confirmation. A second confirm with no new Exit request in between
  // finds it empty and quits.
  if (auto cb = std::exchange(_onExitConfirm, {})) cb();
  else engine::Application::Quit();
}

engine::Routine SdkProxyController::CRExcodeSuccess(JSONNode award) {
  co_await engine::EndOfFrame{};
  // `award` lives in the coroutine, so the callback must copy whatever it wants to keep after
  // returning.
  if (auto cb = std::exchange(_onExcodeSuccess, {})) cb(award);
}

engine::Routine SdkProxyController::CRExcodeFailure(FailedEventArgs failure) {
  co_await engine::EndOfFrame{};
  if (auto cb = std::exchange(_onExcodeFailure, {})) cb(failure);
}

}  // namespace nimbrel
