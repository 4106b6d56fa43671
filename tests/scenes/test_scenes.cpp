/*
 * Gathers the render and UI scene registrations behind a single call.
 */
#include "tests/scenes/test_scenes.h"

#include "tests/scenes/render_test_scene.h"
#include "tests/scenes/ui_test_scene.h"

namespace nimbrel {

void RegisterTestScenes() {
  RegisterRenderTestScene();
  RegisterUITestScenes();
}

}  // namespace nimbrel
