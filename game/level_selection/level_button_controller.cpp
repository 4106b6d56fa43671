/*
 * Turns a tap on an unlocked level button into a scene load. The level number and the first level
 * of its pack go into class-level fields, set before the load is requested, so that the game scene
 * and a later visit to this screen can read them.
 */
#include "game/level_selection/level_button_controller.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/gameplay/game_manager.h"
#include "game/level_selection/level_scroller.h"
#include "game/level_selection/level_selection_calls.h"
#include "game/screens/screen_calls.h"

namespace nimbrel {

using namespace engine;

void LevelButtonController::HandleOnClick() {
  if (isLocked) return;
  const int n = LevelScroller::LabelNumber(*gameObject());
  if (n <= 0) {
    Debug::LogError("Level button '{}' has no level number on its label", name());
    return;
  }
  GameManager::levelLoaded = n;
  levelselection::PlayButtonClip();
  // Dividing as double keeps the fraction for the rounding up. If packs held 10 levels, level 23
  // would give pack 3 and first level 21.
  const int pack = static_cast<int>(std::ceil(n / static_cast<double>(LevelScroller::LEVELS_PER_PACK)));
  LevelScroller::levelSnapped = (pack - 1) * LevelScroller::LEVELS_PER_PACK + 1;
  levelselection::LoadScene("GameScene", 0.1f);
  screen::ShowAdSoon();
}

}  // namespace nimbrel
