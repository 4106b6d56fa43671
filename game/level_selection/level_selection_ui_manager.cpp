/*
 * Runs the level selection by activating one view's object and deactivating the other. No separate
 * flag records which view is on: the back action reads it from the objects themselves, so code
 * that toggles them elsewhere stays consistent with it.
 */
#include "game/level_selection/level_selection_ui_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/scroll_rect.h"
#include "game/level_selection/better_scrollview.h"
#include "game/level_selection/level_selection_calls.h"
#include "game/screens/screen_calls.h"
#include "game/screens/ui_manager.h"

namespace nimbrel {

using namespace engine;

namespace {
void SetShown(const Ref<GameObject>& obj, bool shown) {
  if (GameObject* o = obj.Get()) o->SetActive(shown);
}
// Tests the whole parent chain, so a view under an inactive parent counts as hidden, as does an
// empty reference.
bool Shown(const Ref<GameObject>& obj) {
  const GameObject* o = obj.Get();
  return o && o->activeInHierarchy();
}
}  // namespace

void LevelSelectionUIManager::Start() {
  SetShown(levelPackScrollview, true);
  SetShown(levelDetailScrollview, false);
  levelselection::ShowBanner();
}

void LevelSelectionUIManager::Update() {
  if (!Input::GetKeyUp(KeyCode::Escape)) return;
  // Without this check, one press meant for a dialog would also leave the current view.
  if (UIManager::Instance && UIManager::Instance->BackKeyTaken()) return;
  OnExit();
}

bool LevelSelectionUIManager::levelViewShown() const { return Shown(levelDetailScrollview); }
bool LevelSelectionUIManager::packViewShown() const { return Shown(levelPackScrollview); }

void LevelSelectionUIManager::OpenStore() {
  screen::ButtonSound();
  levelselection::OpenStoreOnCharacters();
  screen::ShowAdSoon();
}

void LevelSelectionUIManager::OpenSetting() {
  screen::ButtonSound();
  levelselection::OpenSettings();
  screen::ShowAdSoon();
}

void LevelSelectionUIManager::OpenExchange() {
  screen::ButtonSound();
  levelselection::OpenExchange();
  screen::ShowAdSoon();
}

// The snapper is called while the pack view is still hidden, so its items are prepared before they
// appear. BackToChapterMenu makes the same switch without this step.
void LevelSelectionUIManager::HandleSwitchButton() {
  if (GameObject* packs = levelPackScrollview.Get())
    if (auto* snapper = packs->GetComponent<BetterScrollview>()) snapper->DisableInvisibleItems(-1);
  SetShown(levelPackScrollview, true);
  SetShown(levelDetailScrollview, false);
}

void LevelSelectionUIManager::HandleLevelPackButton() {
  SetShown(levelPackScrollview, false);
  SetShown(levelDetailScrollview, true);
}

void LevelSelectionUIManager::BackToChapterMenu() {
  SetShown(levelPackScrollview, true);
  SetShown(levelDetailScrollview, false);
  screen::ShowAdSoon();
}

void LevelSelectionUIManager::BackToMainMenu() {
  levelselection::LoadScene("MainScene", 0.5f);
  screen::ShowAdSoon();
}

// The level view is tested first, so if both views are active this goes back to the packs and not
// out of the scene. With neither active only the click is heard.
void LevelSelectionUIManager::OnExit() {
  screen::ButtonSound();
  if (levelViewShown()) BackToChapterMenu();
  else if (packViewShown()) BackToMainMenu();
}

}  // namespace nimbrel
