#pragma once

// What the game needs of a publisher SDK: the six events the SDK's answers arrive on, and its
// operations. The facade (Tolva::Api::SdkProxy) forwards to one of these: the JNI bridge on
// Android, the desktop SDK elsewhere. Events are raised on the game thread with the client
// (or the facade) as sender.

#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "game/sdk/sdk_types.h"

namespace Tolva::Common {

class ISdkProxyClient;
using SdkEvent = engine::Event<ISdkProxyClient&>;
using ExcodeSuccessEvent = engine::Event<ISdkProxyClient&, const Reward&>;
using ExcodeFailureEvent = engine::Event<ISdkProxyClient&, const FailedEventArgs&>;

class ISdkProxyClient {
 public:
  virtual ~ISdkProxyClient() = default;

  virtual ExcodeSuccessEvent& OnExcodeSuccess() = 0;
  virtual ExcodeFailureEvent& OnExcodeFailure() = 0;
  virtual SdkEvent& OnExcodeCanceled() = 0;
  virtual SdkEvent& OnExitConfirm() = 0;
  virtual SdkEvent& OnExitCancel() = 0;
  virtual SdkEvent& OnInitSuccess() = 0;

  virtual void Init() = 0;
  virtual std::string GetConfig() = 0;
  virtual std::string GetChannel() = 0;
  // Asks the player to confirm leaving; answers later with OnExitConfirm or OnExitCancel.
  virtual void Exit() = 0;
  // Redeems an exchange code the SDK asks the player for, or `code`; answers later with one
  // of the three exchange-code events.
  virtual void ExCode() = 0;
  virtual void ExCode(std::string_view code) = 0;
  virtual void OpenTerms() = 0;
  virtual void OpenPrivacy() = 0;
  virtual std::string GetAppInfo(std::string_view k, std::string_view defVal) = 0;
  virtual void OnMoreGames() = 0;
  virtual std::string GetAppName() = 0;
  virtual std::string GetPackageName() = 0;
  virtual std::string GetVersionName() = 0;
  virtual int GetVersionCode() = 0;
  virtual void LogEvent(std::string_view name, std::string_view data) = 0;
  virtual void ShowToast(std::string_view msg, int duration) = 0;
  virtual void SetFloatAdPosition(AdPosition position) = 0;
  virtual void ShowFloatAd(AdPosition position) = 0;
  virtual void HideFloatAd() = 0;
  virtual bool IsStartFromGameCenter() = 0;
  virtual void StartFromGameCenter() = 0;
};

// The six events, as the clients and the facade all hold them: each starts out with one
// handler that does nothing.
class SdkProxyClientBase : public ISdkProxyClient {
 public:
  ExcodeSuccessEvent& OnExcodeSuccess() final { return onExcodeSuccess_; }
  ExcodeFailureEvent& OnExcodeFailure() final { return onExcodeFailure_; }
  SdkEvent& OnExcodeCanceled() final { return onExcodeCanceled_; }
  SdkEvent& OnExitConfirm() final { return onExitConfirm_; }
  SdkEvent& OnExitCancel() final { return onExitCancel_; }
  SdkEvent& OnInitSuccess() final { return onInitSuccess_; }

 protected:
  engine::ClassEvent<ISdkProxyClient&, const Reward&> onExcodeSuccess_;
  engine::ClassEvent<ISdkProxyClient&, const FailedEventArgs&> onExcodeFailure_;
  engine::ClassEvent<ISdkProxyClient&> onExcodeCanceled_;
  engine::ClassEvent<ISdkProxyClient&> onExitConfirm_;
  engine::ClassEvent<ISdkProxyClient&> onExitCancel_;
  engine::ClassEvent<ISdkProxyClient&> onInitSuccess_;
};

}  // namespace Tolva::Common
