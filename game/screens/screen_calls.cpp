/*
 * Forwards the click and the delayed interstitial to their singletons; where the singleton is
 * absent, the call does nothing.
 */
#include "game/screens/screen_calls.h"

#include "game/ads/ad_handler.h"
#include "game/support/utilities.h"

namespace nimbrel::screen {

void ButtonSound() {
  if (Corbel::Utilities* u = Corbel::Utilities::Instance.Get()) u->PlayButtonSound();
}

void ShowAdSoon() {
  if (AdHandler* ads = AdHandler::Instance.Get()) ads->Invoke("ShowAd", AdHandler::SHOW_AD_DELAY);
}

}  // namespace nimbrel::screen
