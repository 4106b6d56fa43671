#pragma once

// The one door from the game to the publisher SDK. Every operation forwards to the client
// the factory chose; with no client each returns its neutral value (empty text, the
// default, 0, false) and does nothing else. The client's events come back out of the
// facade's own events, raised with the facade as sender.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/sdk/i_sdk_proxy_client.h"

namespace Tolva::Api {

class SdkProxy final : public Common::SdkProxyClientBase {
 public:
  // The current engine's facade, made on first use with the factory's client; it goes with
  // the engine.
  static SdkProxy& Instance();

  explicit SdkProxy(std::unique_ptr<Common::ISdkProxyClient> client);
  ~SdkProxy() override;
  SdkProxy(const SdkProxy&) = delete;
  SdkProxy& operator=(const SdkProxy&) = delete;

  Common::ISdkProxyClient* client() const { return client_.get(); }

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
  std::unique_ptr<Common::ISdkProxyClient> client_;
  std::vector<engine::Subscription> forwards_;
};

}  // namespace Tolva::Api
