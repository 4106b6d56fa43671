#pragma once

// The Android bridge: calls the static methods of com.tolva.sdkproxy.SdkProxy through JNI
// and turns the SDK's listener calls into events. The listener objects it hands the SDK
// (com.nimbrel.tolva.OnExitListener and OnExcodeListener, ours) hold nothing: their native
// methods find the bridge through `instance`. A listener call made on another thread is
// posted to the game thread and raised there at the frame's post point, in order; one made
// on the game thread is raised at once. A call that finds no bridge is dropped, except
// onExitConfirm, which quits the application.
//
// A Java exception never escapes: it is cleared and logged in one line, and the operation
// gives what the facade gives without a client ("{}" for a failed GetConfig).

#include <memory>

#include "engine/core/event.h"
#include "game/sdk/i_sdk_proxy_client.h"

namespace Tolva::Android {

class SdkProxyClient final : public Common::SdkProxyClientBase {
 public:
  // The most recently made bridge; cleared when it goes.
  static inline SdkProxyClient* instance = nullptr;

  // A Java VM and the current activity are registered.
  static bool Available();

  SdkProxyClient();
  ~SdkProxyClient() override;
  SdkProxyClient(const SdkProxyClient&) = delete;
  SdkProxyClient& operator=(const SdkProxyClient&) = delete;

  void Init() override;
  std::string GetConfig() override;
  std::string GetChannel() override;
  void Exit() override;
  void ExCode() override;
  void ExCode(std::string_view code) override;
  void OpenTerms() override;
  void OpenPrivacy() override;
  std::string GetAppInfo(std::string_view k, std::string_view defVal) override;
  void OnMoreGames() override;
  std::string GetAppName() override;
  std::string GetPackageName() override;
  std::string GetVersionName() override;
  int GetVersionCode() override;
  void LogEvent(std::string_view name, std::string_view data) override;
  void ShowToast(std::string_view msg, int duration) override;
  void SetFloatAdPosition(Common::AdPosition position) override;
  void ShowFloatAd(Common::AdPosition position) override;
  void HideFloatAd() override;
  bool IsStartFromGameCenter() override;
  void StartFromGameCenter() override;

 private:
  struct Java;  // the activity, the SDK object and its class

  void CallWithActivity(const char* method);
  std::string CallForText(const char* method);

  std::unique_ptr<Java> java_;

  friend struct ListenerCalls;
};

}  // namespace Tolva::Android
