/*
 * Passes ad requests on to the ads controller, looked up anew at each call; with none present they
 * do nothing and readiness is false.
 */
#include "game/ads/ad_handler.h"

#include "engine/core/engine.h"
#include "game/ads/ads_controller.h"

namespace nimbrel {

void AdHandler::Awake() {
  if (!engine::ClaimSingleton(Instance, this)) return;
  RegisterInvokable("ShowAd", [this] { ShowAd(); });
}

void AdHandler::Start() {
  // A duplicate that lost the claim in Awake shows no banner.
  if (Instance != this) return;
  if (AdsController* ads = AdsController::Instance.Get()) ads->ShowBanner();
}

void AdHandler::ShowAd() {
  if (AdsController* ads = AdsController::Instance.Get()) ads->ShowInterstitial();
}

bool AdHandler::IsRewardedAdReady() const {
  AdsController* ads = AdsController::Instance.Get();
  return ads && ads->IsRewardVideoLoaded();
}

}  // namespace nimbrel
