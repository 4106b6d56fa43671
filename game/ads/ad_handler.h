#pragma once

// The persistent object screens ask for an interstitial: "ShowAd", a delayed call by name,
// normally SHOW_AD_DELAY after the screen's action:
//   AdHandler::Instance->Invoke("ShowAd", AdHandler::SHOW_AD_DELAY);
// It also shows the banner at its first frame.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace nimbrel {

class AdHandler : public engine::Behaviour {
 public:
  static inline engine::Ref<AdHandler> Instance;
  static constexpr float SHOW_AD_DELAY = 0.5f;

  // Shows an interstitial when one is loaded.
  void ShowAd();
  bool IsRewardedAdReady() const;

  void Awake() override;
  void Start() override;
};

}  // namespace nimbrel
