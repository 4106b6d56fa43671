#pragma once

// The SDK off Android: it behaves like a publisher SDK in test mode, with every value from
// one JSON file, Resources/Json/DesktopSdk.json, or the file $NIMBREL_SDK_FILE names:
//
//   {
//     "appInfo": {"ad_flag": "true", "help": "true", "privacy": "true"},
//     "config": {"bonus": 0, "pack": 0, "banner": 1, "show_ad": 1},
//     "exchangeCodes": {"NIMBREL2024": {"coin": 100, "heart": 5}},
//     "channel": "desktop", "appName": "Nimbrel", "packageName": "com.nimbrel.game",
//     "versionName": "0.1.0", "versionCode": "1", "startFromGameCenter": false
//   }
//
// "appInfo" values are text (true and false are taken as "true" and "false"); "config" is
// the configuration text, given as an object or as the text itself; an exchange code maps to
// its award object. A member that is missing or of the wrong kind keeps its built-in default,
// and a file that is missing or damaged gives all the defaults, each with one log line.
//
// Exit() asks with the game's own "Leave the game?" dialog, ExCode() with its own code entry;
// the answers arrive through the same events as the Android SDK's, on the game thread. A code
// is answered on a later frame: {"award":<the table's object>} for a known code, the failure
// "invalid code" for any other. The remaining calls log one line each.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/sdk/i_sdk_proxy_client.h"
#include "game/version.h"

namespace engine {
class GameObject;
}

namespace Tolva::Desktop {

struct DesktopSdkSettings {
  std::map<std::string, std::string, std::less<>> appInfo{{"ad_flag", "true"}, {"help", "true"}, {"privacy", "true"}};
  std::string config = R"({"bonus":0,"pack":0,"banner":1,"show_ad":1})";
  std::map<std::string, std::string, std::less<>> exchangeCodes;  // code -> award object as JSON text
  std::string channel = "desktop";
  std::string appName = "Nimbrel";
  std::string packageName = "com.nimbrel.game";
  std::string versionName = nimbrel::GameVersion();
  std::string versionCode = "1";
  bool startFromGameCenter = false;

  // The settings a file's text gives; `source` names the file in log lines.
  static DesktopSdkSettings Parse(std::string_view text, std::string_view source);
  // From $NIMBREL_SDK_FILE when set, else the resource "Json/DesktopSdk".
  static DesktopSdkSettings Load();
};

class DesktopSdk final : public Common::SdkProxyClientBase {
 public:
  static constexpr const char* kFileVariable = "NIMBREL_SDK_FILE";
  static constexpr const char* kResource = "Json/DesktopSdk";

  DesktopSdk() : DesktopSdk(DesktopSdkSettings::Load()) {}
  explicit DesktopSdk(DesktopSdkSettings settings);
  ~DesktopSdk() override;
  DesktopSdk(const DesktopSdk&) = delete;
  DesktopSdk& operator=(const DesktopSdk&) = delete;

  // An activity call made off Android (HideSplash, OpenPrivacy, OpenHelp, OpenTerms): one log
  // line, and the page openers show a toast naming the page.
  static void ActivityCall(std::string_view method);

  const DesktopSdkSettings& settings() const { return settings_; }
  // The dialogs on show, or nullptr.
  engine::GameObject* exitDialog() const;
  engine::GameObject* codeDialog() const;

  void Init() override;
  std::string GetConfig() override { return settings_.config; }
  std::string GetChannel() override { return settings_.channel; }
  void Exit() override;
  void ExCode() override;
  void ExCode(std::string_view code) override;
  void OpenTerms() override;
  void OpenPrivacy() override;
  std::string GetAppInfo(std::string_view k, std::string_view defVal) override;
  void OnMoreGames() override;
  std::string GetAppName() override { return settings_.appName; }
  std::string GetPackageName() override { return settings_.packageName; }
  std::string GetVersionName() override { return settings_.versionName; }
  int GetVersionCode() override;
  void LogEvent(std::string_view name, std::string_view data) override;
  void ShowToast(std::string_view msg, int duration) override;
  void SetFloatAdPosition(Common::AdPosition position) override;
  void ShowFloatAd(Common::AdPosition position) override;
  void HideFloatAd() override;
  bool IsStartFromGameCenter() override { return settings_.startFromGameCenter; }
  void StartFromGameCenter() override;

 private:
  void Answer(std::string code);

  DesktopSdkSettings settings_;
  engine::Ref<engine::GameObject> exitDialog_;
  engine::Ref<engine::GameObject> codeDialog_;
  // Answers due on a later frame or from a dialog check this before they reach the SDK.
  std::shared_ptr<DesktopSdk*> self_;
};

}  // namespace Tolva::Desktop
