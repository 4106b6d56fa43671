#include "game/level_selection/level_selection_calls.h"

#include "engine/core/engine.h"
#include "game/ads/ad_handler.h"
#include "game/ads/ads_controller.h"
#include "game/support/sound_manager.h"
#include "game/support/utilities.h"

namespace nimbrel::levelselection {

void PlayButtonSound() {
  if (auto* u = Corbel::Utilities::Instance.Get()) u->PlayButtonSound();
}

void PlayButtonClip() {
  if (auto* s = Corbel::SoundManager::Instance.Get()) s->PlaySound(s->button, true, 1.0f);
}

void LoadScene(std::string_view name, float) { engine::SceneManager::LoadScene(name); }
void RequestInterstitial() {
  if (AdHandler* ads = AdHandler::Instance.Get()) ads->Invoke("ShowAd", AdHandler::SHOW_AD_DELAY);
}

void ShowBanner() {
  if (AdsController* ads = AdsController::Instance.Get()) ads->ShowBanner();
}
void OpenStoreOnCharacters() {}
void OpenSettings() {}
void OpenExchange() {}

}  // namespace nimbrel::levelselection
