/*
 * Passes a tap on an unlocked pack card to the selection screen, then moves the level view to that
 * pack. The chosen level travels through a class-level field of the scroller.
 */
#include "game/level_selection/level_pack_controller.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/level_selection/level_scroller.h"
#include "game/level_selection/level_selection_calls.h"
#include "game/level_selection/level_selection_ui_manager.h"

namespace nimbrel {

using namespace engine;

void LevelPackController::HandleLevelPackButton() {
  if (isLocked) return;
  if (auto* screen = FindObjectOfType<LevelSelectionUIManager>()) screen->HandleLevelPackButton();
  levelselection::PlayButtonClip();
  // The label reads "first/last".
  const int first = LevelScroller::LabelNumber(*gameObject());
  if (first <= 0) {
    Debug::LogError("Pack card '{}' has no first level on its label", name());
    return;
  }
  // This has to be set before the scroll, which works out its page from it.
  LevelScroller::levelSnapped = first;
  if (auto* scroller = FindObjectOfType<LevelScroller>()) scroller->ScrollToSelectedPack();
}

}  // namespace nimbrel
