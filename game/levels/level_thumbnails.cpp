/*
 * Runs one level in a private headless engine just long enough to have it built, then asks a
 * LevelManager for its picture and waits for the answer. The subscription must be in place before
 * the request, or the result could be missed.
 */
#include "game/levels/level_thumbnails.h"

#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/render_system.h"
#include "game/gameplay/game_manager.h"
#include "game/levels/level_manager.h"
#include "game/replay/play_session.h"
#include "game/scenes/scenes.h"

namespace nimbrel {

using namespace engine;

Result<void> BakeThumbnail(int level) {
  constexpr float kDt = 1.0f / 60.0f;
  Engine engine;
  auto renderer = RenderSystem::CreateHeadless();
  renderer->drawScreen = false;  // the camera draws into the thumbnail on its own
  engine.AddSystem(std::move(renderer));
  RegisterGameScenes();
  StartPlay(level);
  engine.RunFrame(kDt);  // the scene loads and the controller builds the level, balls held still
  const GameManager* controller = FindObjectOfType<GameManager>();
  // A controller still in Prepare after the first frame has built no level, so the number is
  // reported as unknown.
  if (!controller || controller->gameState() == GameState::Prepare)
    return Fail("level " + std::to_string(level) + " does not exist");

  auto* manager = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
  std::optional<bool> written;
  manager->snapShotTaken.Subscribe([&](int, bool ok) { written = ok; });
  manager->TakeScreenshot(level);
  // An empty `written` after these frames means no callback came, which is reported apart from a
  // callback with false.
  for (int i = 0; i < 5 && !written; ++i) engine.RunFrame(kDt);
  if (!written) return Fail("level " + std::to_string(level) + ": the thumbnail was never taken");
  if (!*written) return Fail("level " + std::to_string(level) + ": the thumbnail could not be written");
  return {};
}

}  // namespace nimbrel
