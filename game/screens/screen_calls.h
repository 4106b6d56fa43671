#pragma once

// What the in-game screen's buttons do around their own action: the click, the interstitial
// half a second later, and switching a part set in the scene on or off (a part the scene
// left out is skipped).

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace nimbrel::screen {

void ButtonSound();
// "ShowAd" on the ad handler, AdHandler::SHOW_AD_DELAY from now.
void ShowAdSoon();

inline void SetActive(const engine::Ref<engine::GameObject>& part, bool value) {
  if (engine::GameObject* o = part.Get()) o->SetActive(value);
}
template <typename T> void SetActive(const engine::Ref<T>& component, bool value) {
  if (T* c = component.Get()) c->gameObject()->SetActive(value);
}

}  // namespace nimbrel::screen
