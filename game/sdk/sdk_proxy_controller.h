#pragma once

// The game's way to the publisher SDK: a persistent component that subscribes to the facade's
// events once, keeps the callbacks screens hand it for the exit question and for exchange
// codes, and calls them back at the end of a frame. It also closes the splash after its first
// frame, reads the SDK's feature flags, opens the privacy, help and terms pages, and keeps the
// last-time record the offline reward is worked out from.

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/sdk/sdk_types.h"

namespace Tolva::Common {
class ISdkProxyClient;
}

namespace nimbrel {

// A span of file time: 100-nanosecond intervals.
using FileTimeSpan = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

// Now as a file time: 100-nanosecond intervals since 1601-01-01 00:00 UTC.
int64_t FileTimeNow();

class SdkProxyController : public engine::Behaviour {
 public:
  using JSONNode = nlohmann::json;
  using EventData = std::vector<std::pair<std::string, std::string>>;

  static inline engine::Ref<SdkProxyController> Instance;
  static constexpr const char* LAST_TIME_KEY = "__last_time__";

  bool IsInitialized = false;  // the facade's events are subscribed
  bool IsStart = false;        // set at the first frame; pause notifications before it store nothing
  engine::Event<SdkProxyController&> OnInitSuccess;

  // Stores both callbacks (either may be empty), replacing earlier ones, and asks the SDK to
  // have the player confirm leaving. Confirming with no confirm callback quits.
  void Exit(std::function<void()> OnExitConfirm, std::function<void()> OnExitCancel);
  // Stores the callbacks, replacing earlier ones, and redeems `code`, or lets the SDK ask for
  // one when it is empty. Success hands over the result's "award" member.
  void Excode(std::string_view code, std::function<void(const JSONNode&)> OnExcodeSuccess,
              std::function<void(const Tolva::Common::FailedEventArgs&)> OnExcodeFailure = {},
              std::function<void()> OnExcodeCanceled = {});

  void OpenPrivacy();
  void OpenHelp();
  void OpenTerms();

  // Feature flags: each reading asks the SDK afresh; true only for exactly "true".
  bool IsAdFlag() const;
  bool IsHelp() const;
  bool IsPrivacy() const;
  bool IsProtocol() const;
  bool IsExcode() const;
  bool IsMore() const;

  std::string GetAppInfo(std::string_view k, std::string_view defVal) const;
  std::string GetConfig() const;
  std::string GetChannel() const;
  std::string GetAppName() const;
  std::string GetPackageName() const;
  std::string GetVersionName() const;
  int GetVersionCode() const;
  void ShowToast(std::string_view msg, int duration) const;
  void OnMoreGames() const;
  void SetFloatAdPosition(Tolva::Common::AdPosition position) const;
  void StartFromGameCenter() const;
  bool IsStartFromGameCenter() const;
  // Sends `name` with a JSON object of one text member per entry, in order.
  void LogEvent(std::string_view name, const EventData& data = {}) const;

  void SetLastTime();
  // The stored instant, or now when there is none (or it is not a decimal number).
  int64_t GetLastTime() const;
  void RemoveLastTime();
  // The time elapsed since the stored instant; about zero when there is none.
  FileTimeSpan GetOfflineTimeSpan() const;
  FileTimeSpan GetOfflineTimeSpan(int64_t nowFileTime) const;

  void Initialize();

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  using Client = Tolva::Common::ISdkProxyClient;

  // The activity's own method: on Android (or a JVM test) through JNI; elsewhere the desktop
  // SDK logs it.
  static void CallAndroid(std::string_view method);
  int64_t GetLastTime(int64_t nowFileTime) const;

  void HandleExcodeSuccess(Client& sender, const Tolva::Common::Reward& reward);
  void HandleExcodeFailure(Client& sender, const Tolva::Common::FailedEventArgs& failure);
  void HandleExcodeCanceled(Client& sender);
  void HandleExitConfirm(Client& sender);
  void HandleExitCancel(Client& sender);
  void HandleInitSuccess(Client& sender);

  engine::Routine CloseSplash();
  engine::Routine CRExitConfirm();
  engine::Routine CRExcodeSuccess(JSONNode award);
  engine::Routine CRExcodeFailure(Tolva::Common::FailedEventArgs failure);

  std::function<void()> _onExitConfirm;
  std::function<void()> _onExitCancel;
  std::function<void(const JSONNode&)> _onExcodeSuccess;
  std::function<void(const Tolva::Common::FailedEventArgs&)> _onExcodeFailure;
  std::function<void()> _onExcodeCanceled;
  std::vector<engine::Subscription> subscriptions_;
};

}  // namespace nimbrel
