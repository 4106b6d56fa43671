#pragma once

// What the level selection asks of the screens, the ads and the sounds, in one place.

#include <string_view>

namespace nimbrel::levelselection {

// The button clip played straight through the sound manager (the screen's own buttons click
// through screen::ButtonSound).
void PlayButtonClip();
void LoadScene(std::string_view name, float minimumOverlaySeconds);
void ShowBanner();
void OpenStoreOnCharacters();
void OpenSettings();
void OpenExchange();

}  // namespace nimbrel::levelselection
