/*
 * Stands in for the mobile SDK on the desktop: it reads its answers from JSON settings and shows
 * dialogs, toasts or log lines where Android would call out. Load picks the source and Parse turns
 * it into settings, keeping a default for what it cannot use. Exit and ExCode open a dialog and
 * return at once; the result comes later as a raised event. Those delayed callbacks hold a weak
 * reference to self_, so they do nothing once the object is gone.
 */
#include "game/sdk/desktop_sdk.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "game/sdk/sdk_text.h"
#include "game/sdk/desktop_sdk_panels.h"
#include "game/sdk/toast.h"
#include "game/support/json_reader.h"
#include "game/support/localization.h"

namespace Tolva::Desktop {

namespace Debug = engine::Debug;
// Ordered, so a configuration object keeps the order the file gives it.
using json = nlohmann::ordered_json;

namespace {

struct Page {
  std::string_view method;
  std::string_view term;  // of the page's name in the localisation table
};
// The pages the activity and the SDK open on Android; here a toast names them.
constexpr Page kPages[] = {
    {"OpenPrivacy", "PrivacyPolicy"},
    {"OpenHelp", "Help"},
    {"OpenTerms", "TermsOfService"},
};

constexpr const char* kInvalidCode = "invalid code";

// A method that is not in the table shows nothing, so ActivityCall can pass on any name.
void ShowPageToast(std::string_view method) {
  for (const Page& p : kPages)
    if (p.method == method) Utils::Toast::ShowMessage(nimbrel::L(p.term));
}

}  // namespace

// Does not give up on a bad member: it logs the problem and goes on with the rest, so one mistake
// costs one setting. Only text that is not a JSON object returns the built-in settings whole.
DesktopSdkSettings DesktopSdkSettings::Parse(std::string_view text, std::string_view source) {
  DesktopSdkSettings s;
  // Input beyond 1 MiB or nested deeper than 8 levels is meant to be refused by the reader and
  // then handled like any other parse error.
  auto parsed = nimbrel::ReadJson<json>(text, {.maxBytes = 1024 * 1024, .maxDepth = 8});
  if (!parsed || !parsed->is_object()) {
    Debug::LogError("Desktop SDK: {} is not a JSON object{}; using the built-in settings", source,
                    parsed ? "" : " (" + parsed.error() + ")");
    return s;
  }
  json& j = *parsed;
  auto wrongKind = [&](std::string_view member, std::string_view kind) {
    Debug::LogError("Desktop SDK: \"{}\" in {} is not {}; keeping its default", member, source, kind);
  };
  auto readText = [&](const char* member, std::string& into) {
    auto it = j.find(member);
    if (it == j.end()) return;
    if (it->is_string()) into = it->get<std::string>();
    else wrongKind(member, "text");
  };

  if (auto it = j.find("appInfo"); it != j.end()) {
    if (!it->is_object()) {
      wrongKind("appInfo", "an object");
    } else {
      // A given appInfo replaces the built-in entries as a whole; they are not merged. This
      // happens only once it is known to be an object, so a wrong kind keeps the defaults.
      s.appInfo.clear();
      for (const auto& [key, value] : it->items()) {
        if (value.is_string()) s.appInfo[key] = value.get<std::string>();
        else if (value.is_boolean()) s.appInfo[key] = value.get<bool>() ? "true" : "false";
        else Debug::LogError("Desktop SDK: app info \"{}\" in {} is not text; left out", key, source);
      }
    }
  }
  if (auto it = j.find("config"); it != j.end()) {
    // The configuration is kept as JSON text. An object is written back to text, while a string is
    // taken as it stands and not checked here.
    if (it->is_object()) s.config = it->dump();
    else if (it->is_string()) s.config = it->get<std::string>();
    else wrongKind("config", "an object or text");
  }
  if (auto it = j.find("exchangeCodes"); it != j.end()) {
    if (!it->is_object()) {
      wrongKind("exchangeCodes", "an object");
    } else {
      // Unlike appInfo, the codes are added to those already in the settings, and an equal code is
      // overwritten.
      for (const auto& [code, award] : it->items()) {
        if (award.is_object()) s.exchangeCodes[code] = award.dump();
        else Debug::LogError("Desktop SDK: the award of code \"{}\" in {} is not an object; left out", code, source);
      }
    }
  }
  readText("channel", s.channel);
  readText("appName", s.appName);
  readText("packageName", s.packageName);
  readText("versionName", s.versionName);
  if (auto it = j.find("versionCode"); it != j.end()) {
    if (it->is_string()) s.versionCode = it->get<std::string>();
    else if (it->is_number_integer()) s.versionCode = it->dump();
    else wrongKind("versionCode", "text or a whole number");
  }
  if (auto it = j.find("startFromGameCenter"); it != j.end()) {
    if (it->is_boolean()) s.startFromGameCenter = it->get<bool>();
    else wrongKind("startFromGameCenter", "true or false");
  }
  return s;
}

DesktopSdkSettings DesktopSdkSettings::Load() {
  // The environment variable wins over the bundled resource when it is set and not empty. If its
  // file cannot be opened, the result is the built-in settings, not the resource.
  if (const char* file = std::getenv(DesktopSdk::kFileVariable); file && *file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      Debug::LogError("Desktop SDK: cannot read {} (from {}); using the built-in settings", file,
                      DesktopSdk::kFileVariable);
      return {};
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return Parse(bytes.str(), file);
  }
  auto text = engine::Resources::LoadText(DesktopSdk::kResource);
  if (!text) {
    Debug::LogError("Desktop SDK: no {} resource; using the built-in settings", DesktopSdk::kResource);
    return {};
  }
  return Parse(*text, DesktopSdk::kResource);
}

// self_ is a shared holder of the plain pointer. Callbacks keep a weak reference to it, which ends
// with this object without giving them any ownership.
DesktopSdk::DesktopSdk(DesktopSdkSettings settings)
    : settings_(std::move(settings)), self_(std::make_shared<DesktopSdk*>(this)) {}

DesktopSdk::~DesktopSdk() {
  // Released first, so an answer that arrives while the dialogs are being destroyed finds no SDK
  // and raises nothing.
  self_.reset();
  // The dialogs are engine objects, so they are destroyed only while an engine still exists.
  if (engine::Engine::Current()) {
    engine::Destroy(exitDialog_);
    engine::Destroy(codeDialog_);
  }
}

engine::GameObject* DesktopSdk::exitDialog() const { return exitDialog_.Get(); }
engine::GameObject* DesktopSdk::codeDialog() const { return codeDialog_.Get(); }

void DesktopSdk::ActivityCall(std::string_view method) {
  Debug::Log("Desktop SDK: activity {}", method);
  ShowPageToast(method);
}

void DesktopSdk::Init() { Debug::Log("Desktop SDK: init"); }

void DesktopSdk::Exit() {
  // One question at a time: asking again while the dialog shows waits for the same answer.
  if (exitDialog_) return;
  std::weak_ptr<DesktopSdk*> self = self_;
  exitDialog_ = ShowExitDialog([self](bool confirmed) {
    auto s = self.lock();
    if (!s) return;
    DesktopSdk& sdk = **s;
    // Cleared before the event is raised, so a handler that calls Exit again gets a new dialog
    // instead of the early return.
    sdk.exitDialog_.Reset();
    if (confirmed) sdk.onExitConfirm_.Raise(sdk);
    else sdk.onExitCancel_.Raise(sdk);
  });
}

void DesktopSdk::ExCode() {
  if (codeDialog_) return;
  std::weak_ptr<DesktopSdk*> self = self_;
  codeDialog_ = ShowCodeDialog([self](std::optional<std::string> code) {
    auto s = self.lock();
    if (!s) return;
    DesktopSdk& sdk = **s;
    sdk.codeDialog_.Reset();
    // No value means the dialog was cancelled. An empty text is still a code and goes through the
    // normal check.
    if (code) sdk.ExCode(*code);
    else sdk.onExcodeCanceled_.Raise(sdk);
  });
}

void DesktopSdk::ExCode(std::string_view code) {
  // The SDK checks a code with its server; the answer comes on a later frame.
  std::weak_ptr<DesktopSdk*> self = self_;
  // The text is copied into the task because the view may no longer be valid when the task runs.
  engine::Engine::Post([self, code = std::string(code)] {
    if (auto s = self.lock()) (*s)->Answer(code);
  });
}

void DesktopSdk::Answer(std::string code) {
  // The code must match a key exactly, including case and spaces.
  auto it = settings_.exchangeCodes.find(code);
  if (it == settings_.exchangeCodes.end()) {
    onExcodeFailure_.Raise(*this, Common::FailedEventArgs{0, kInvalidCode});
    return;
  }
  // The stored award is already JSON text, so it is put in without quotes: {"coins":5} becomes
  // {"award":{"coins":5}}.
  onExcodeSuccess_.Raise(*this, Common::Reward{"{\"award\":" + it->second + "}", 0});
}

void DesktopSdk::OpenTerms() {
  Debug::Log("Desktop SDK: openTerms");
  ShowPageToast("OpenTerms");
}

void DesktopSdk::OpenPrivacy() {
  Debug::Log("Desktop SDK: openPrivacy");
  ShowPageToast("OpenPrivacy");
}

std::string DesktopSdk::GetAppInfo(std::string_view k, std::string_view defVal) {
  auto it = settings_.appInfo.find(k);
  // An entry with empty text counts as missing and gives the caller's default.
  if (it == settings_.appInfo.end() || it->second.empty()) return std::string(defVal);
  return it->second;
}

void DesktopSdk::OnMoreGames() { Debug::Log("Desktop SDK: more games"); }

int DesktopSdk::GetVersionCode() { return Utils::VersionCodeOf(settings_.versionCode); }

void DesktopSdk::LogEvent(std::string_view name, std::string_view data) {
  Debug::Log("Desktop SDK: event {} {}", name, data);
}

// The second argument is ignored; the toast helper receives only the text.
void DesktopSdk::ShowToast(std::string_view msg, int) { Utils::Toast::ShowMessage(std::string(msg)); }

void DesktopSdk::SetFloatAdPosition(Common::AdPosition position) {
  Debug::Log("Desktop SDK: float ad at {}", Common::AdPositionName(position));
}

void DesktopSdk::ShowFloatAd(Common::AdPosition position) {
  Debug::Log("Desktop SDK: float ad shown at {}", Common::AdPositionName(position));
}

void DesktopSdk::HideFloatAd() { Debug::Log("Desktop SDK: float ad hidden"); }

void DesktopSdk::StartFromGameCenter() { Debug::Log("Desktop SDK: start from the game center"); }

}  // namespace Tolva::Desktop
