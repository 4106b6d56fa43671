#pragma once

// The scene "LevelScene": the pack view and the level view over the playing field's
// background, the back button, and the store, settings and exchange buttons. The templates
// of a level page and a pack card are made here too, so tests and benchmarks build the
// same screen.

#include "engine/core/prefab.h"

namespace engine {
class Scene;
}

namespace nimbrel {

// One page of the level view: six level buttons.
engine::Prefab LevelPageTemplate();
// One card of the pack view.
engine::Prefab LevelPackTemplate();

void BuildLevelScene(engine::Scene& scene);

}  // namespace nimbrel
