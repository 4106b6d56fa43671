#pragma once

// The ad clients on Android: each calls the static ad methods of com.tolva.sdkproxy.SdkProxy
// through JNI and hands the SDK, with its load call, a listener of ours
// (com.nimbrel.tolva.OnAdListener) that names the client by its generational handle. A
// listener call is delivered on the game thread (posted there when the SDK makes it on
// another thread) and finds its client by that handle when it runs; a call for a client that
// is gone is dropped with one log line. The AdPosition object of a call is looked up by its
// upper-case name each time. A Java exception never escapes: it is cleared and logged, and
// the call gives what an inert ad gives (IsLoaded() false).

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "game/ads/ad_clients.h"

namespace Tolva::Android {

// What the three clients share: the SDK's Java objects and the listener that reports to them.
class AdListenerTarget : public engine::Object {
 public:
  enum class Call { Loaded, Failed, Opened, Closed, LeftApplication, Started, Rewarded, Completed };

  // One listener call; `text` is the failure's reason or the reward's type.
  virtual void OnListenerCall(Call call, const std::string& text, float amount) = 0;

 protected:
  AdListenerTarget();
  ~AdListenerTarget() override;

  struct Java;
  std::unique_ptr<Java> java_;
};

class BannerAdClient final : public AdListenerTarget, public Common::BannerAdClientBase {
 public:
  void Create(Common::AdPosition position) override { position_ = position; }
  void LoadAd() override;
  bool IsLoaded() override;
  void ShowAd() override;
  void ShowAd(Common::AdPosition position) override;
  void HideAd() override;
  void Destroy() override;

  void OnListenerCall(Call call, const std::string& text, float amount) override;

 private:
  Common::AdPosition position_ = Common::AdPosition::Bottom;
};

class InterstitialAdClient final : public AdListenerTarget, public Common::InterstitialAdClientBase {
 public:
  void Create() override {}
  void LoadAd() override;
  bool IsLoaded() override;
  void ShowAd() override;
  void Destroy() override;

  void OnListenerCall(Call call, const std::string& text, float amount) override;
};

class RewardVideoAdClient final : public AdListenerTarget, public Common::RewardVideoAdClientBase {
 public:
  void Create() override {}
  void LoadAd() override;
  bool IsLoaded() override;
  void ShowAd() override;
  void Destroy();

  void OnListenerCall(Call call, const std::string& text, float amount) override;
};

}  // namespace Tolva::Android
