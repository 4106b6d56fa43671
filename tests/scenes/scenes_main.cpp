// nimbrel_scenes: the engine's test scenes in a window or headless, for looking at the
// renderer and the UI toolkit, and for the window smoke test. Not shipped.
//
//   nimbrel_scenes --scene UIDialogTestScene --headless --frames 3 --screenshot dialog.png

#include <CLI/CLI.hpp>

#include <string>

#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/platform/application.h"
#include "engine/platform/headless.h"
#include "engine/platform/resources.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "tests/scenes/render_test_scene.h"
#include "tests/scenes/test_scenes.h"

// Parses the options, then takes one of two routes: a window, where RunWindowed does the rest, or
// headless, where the engine is built and stepped here. The headless route returns 1 when the
// screenshot cannot be written.
int main(int argc, char** argv) {
  CLI::App app{"Nimbrel's test scenes."};
  bool headless = false;
  // Minus one means "not given", since 0 is a valid count; each route then puts in its own
  // default.
  int frames = -1;
  std::string scene = nimbrel::kRenderTestScene, screenshot;
  app.add_option("--scene", scene, "Scene to show (RenderTestScene, UITestScene, UIDialogTestScene)");
  app.add_flag("--headless", headless, "Run with no display and no sound, frame by frame");
  app.add_option("--frames", frames, "Frames to run (headless: 3 by default; windowed: until closed)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--screenshot", screenshot, "Write the last frame as a 1080 x 1920 PNG");
  // Returns from main by itself on a bad option or after --help.
  CLI11_PARSE(app, argc, argv);

  engine::Resources::SetProgramPath(argv[0]);
  if (!headless) {
    engine::WindowOptions options;
    options.title = "Nimbrel test scenes";
    options.onStart = [](engine::Engine&) { nimbrel::RegisterTestScenes(); };
    options.firstScene = scene;
    options.frames = frames < 0 ? 0 : frames;
    options.screenshot = screenshot;
    return engine::RunWindowed(options);
  }
  // Chosen before the engine exists, so that no sound device is opened first.
  engine::AudioDevice::UseSilentDriver();
  engine::Engine e;
  e.AddSystem(engine::RenderSystem::CreateHeadless());
  // Scenes are loaded by name, so they must be registered before LoadScene.
  nimbrel::RegisterTestScenes();
  engine::SceneManager::LoadScene(scene);
  engine::HeadlessDriver driver(e);
  driver.RunFrames(frames < 0 ? 3 : frames);
  int rc = 0;
  if (!screenshot.empty() && !e.GetSystem<engine::RenderSystem>()->SaveScreenshot(screenshot)) rc = 1;
  engine::Application::NotifyQuit();
  return rc;
}
