#include "game/scenes/scenes.h"

#include "engine/core/engine.h"

namespace nimbrel {

void RegisterGameScenes() {
  // The first scene creates the persistent components; until the start-up screens exist it
  // holds only its root.
  engine::SceneManager::RegisterScene(kFirstScene, [](engine::Scene&) {
    engine::GameObject::Create("Boot");
  });
}

}  // namespace nimbrel
