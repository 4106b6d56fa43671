#pragma once

// What the level selection asks of the screens, the ads and the sounds, in one place.

#include <string_view>

namespace nimbrel::levelselection {

void PlayButtonSound();  // the click of the screen's own buttons
void PlayButtonClip();   // the same clip, played straight through the sound manager
void LoadScene(std::string_view name, float minimumOverlaySeconds);
// "ShowAd" on the ad handler, 0.5 s from now.
void RequestInterstitial();
void ShowBanner();
void OpenStoreOnCharacters();
void OpenSettings();
void OpenExchange();

}  // namespace nimbrel::levelselection
