#pragma once

// The ads off Android: they behave like a publisher's test ads and are drawn by the game
// (test_ad_panels.h). What they do is set for the whole run by the --ads option:
//   ready  all three kinds load;
//   quiet  the banner and the video load, an interstitial never does (for screenshots and
//          recorded sessions);
//   none   nothing loads;
//   fail   everything loads, and every show reports the failure "test failure".
// Every event comes through the client's events on the game thread, on a later frame than
// the call that caused it, as the SDK's would: a load reports onAdLoaded (or onAdFailed
// "no fill"); a video watched to the end reports onAdOpened, onAdStarted, onAdRewarded
// ("coins", 1), onAdCompleted and, once closed, onAdClosed; one closed early reports
// onAdOpened, onAdStarted, onAdClosed. After a full-screen ad closes the SDK has the next one
// ready (onAdLoaded again).

#include <optional>
#include <string_view>

#include "engine/core/object.h"
#include "game/ads/ad_clients.h"
#include "game/ads/test_ad_panels.h"

namespace engine {
class GameObject;
}

namespace Tolva::Desktop {

enum class TestAdsMode { Ready, Quiet, None, Fail };

// "ready", "quiet", "none" or "fail".
std::optional<TestAdsMode> ParseTestAdsMode(std::string_view name);
const char* TestAdsModeName(TestAdsMode mode);

// The mode of the run. A client takes it when it is made.
class TestAds {
 public:
  static constexpr const char* FAILURE = "test failure";
  static constexpr const char* NO_FILL = "no fill";
  static constexpr const char* NOT_LOADED = "no ad loaded";
  static constexpr const char* ON_SHOW = "an ad is on show";
  static constexpr float REWARD_VIDEO_SECONDS = 5;

  static TestAdsMode mode();
  static void SetMode(TestAdsMode mode);
};

// What every test ad keeps: the run's mode when it was made, and how far its load is.
class TestAdClient : public engine::Object {
 protected:
  TestAdClient() : mode_(TestAds::mode()) {}

  // Loads once, unless loaded or loading already. The SDK answers on a later frame: with the
  // ad when the mode `fills`, after `onLoaded` runs, else with the failure "no fill".
  template <typename Client, typename F> void Load(Client& self, bool fills, F onLoaded);

  TestAdsMode mode_;
  bool loading_ = false, loaded_ = false;
};

class TestBannerAdClient final : public TestAdClient, public Common::BannerAdClientBase {
 public:
  ~TestBannerAdClient() override;

  void Create(Common::AdPosition position) override { position_ = position; }
  void LoadAd() override;
  bool IsLoaded() override { return loaded_; }
  // Shown once it is loaded: a show before that waits for the load.
  void ShowAd() override { ShowAd(position_); }
  void ShowAd(Common::AdPosition position) override;
  void HideAd() override;
  void Destroy() override;

  // The strip on show, or nullptr.
  engine::GameObject* strip() const { return strip_.Get(); }

 private:
  void Draw();

  Common::AdPosition position_ = Common::AdPosition::Bottom;
  Common::AdPosition shownAt_ = Common::AdPosition::Bottom;
  bool wanted_ = false;
  engine::Ref<engine::GameObject> strip_;
};

class TestInterstitialAdClient final : public TestAdClient, public Common::InterstitialAdClientBase {
 public:
  ~TestInterstitialAdClient() override;

  void Create() override {}
  void LoadAd() override;
  bool IsLoaded() override { return loaded_; }
  void ShowAd() override;
  void Destroy() override;

  TestAdPanel* panel() const { return panel_.Get(); }

 private:
  engine::Ref<TestAdPanel> panel_;
};

class TestRewardVideoAdClient final : public TestAdClient, public Common::RewardVideoAdClientBase {
 public:
  ~TestRewardVideoAdClient() override;

  void Create() override {}
  void LoadAd() override;
  bool IsLoaded() override { return loaded_; }
  void ShowAd() override;

  TestAdPanel* panel() const { return panel_.Get(); }

 private:
  engine::Ref<TestAdPanel> panel_;
};

}  // namespace Tolva::Desktop
