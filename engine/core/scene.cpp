/*
 * Queues a scene's build steps, in order, for the scene manager to run.
 */
#include "engine/core/scene.h"

#include <cassert>

#include "engine/core/game_object.h"

namespace engine {

// Defaulted here, where GameObject is a complete type, because destroying the root list deletes
// its objects.
Scene::Scene() = default;
Scene::~Scene() = default;

void Scene::AddBuildStep(std::function<void(Scene&)> step) {
  assert(building_ && "build steps are added while the scene is being built");
  buildSteps_.push_back(std::move(step));
}

}  // namespace engine
