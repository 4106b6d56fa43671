/*
 * Passes the level selection's requests on to the shared screen manager, ads controller and sound
 * manager, fetching each through its Instance at the moment of the call. Where that object is
 * absent the request is dropped, except for loading a scene, which then goes straight to the
 * engine and ignores the overlay time.
 */
#include "game/level_selection/level_selection_calls.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/ads/ads_controller.h"
#include "game/screens/ui_dialog.h"
#include "game/screens/ui_manager.h"
#include "game/screens/ui_store.h"
#include "game/support/sound_manager.h"

namespace nimbrel::levelselection {

namespace {
void ShowDialog(UIManager::DIALOG dialog) {
  if (UIManager* screens = UIManager::Instance.Get()) screens->ShowDialog(dialog);
}
}  // namespace

void PlayButtonClip() {
  if (auto* s = Corbel::SoundManager::Instance.Get()) s->PlaySound(s->button, true, 1.0f);
}

void LoadScene(std::string_view name, float minimumOverlaySeconds) {
  if (UIManager* screens = UIManager::Instance.Get()) {
    screens->LoadScene(std::string(name), minimumOverlaySeconds);
    return;
  }
  // A screen started on its own (a test scene, --scene) has no screen manager.
  engine::Debug::LogWarning("No screen manager: loading {} without the loading overlay", name);
  engine::SceneManager::LoadScene(name);
}

void ShowBanner() {
  if (AdsController* ads = AdsController::Instance.Get()) ads->ShowBanner();
}

// Selects the characters before the dialog is shown. If the store dialog can't be had as a
// UIStore, the cast gives null and the store is still opened.
void OpenStoreOnCharacters() {
  if (UIManager* screens = UIManager::Instance.Get())
    if (auto* store = dynamic_cast<UIStore*>(screens->GetDialog(UIManager::DIALOG::STORE))) store->SelectCharacter();
  ShowDialog(UIManager::DIALOG::STORE);
}

void OpenSettings() { ShowDialog(UIManager::DIALOG::SETTING); }
void OpenExchange() { ShowDialog(UIManager::DIALOG::EXCHANGE); }

}  // namespace nimbrel::levelselection
