// The game's program: a real window on the desktop, or headless frame by frame.

#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/application.h"
#include "engine/platform/headless.h"
#include "engine/platform/resources.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "game/scenes/render_test_scene.h"
#include "game/scenes/ui_test_scene.h"
#include "game/scenes/scenes.h"

namespace {

int RunHeadless(const std::string& scene, int frames, const std::filesystem::path& screenshot) {
  engine::Engine e;
  e.AddSystem(engine::RenderSystem::CreateHeadless());
  engine::SceneManager::LoadScene(scene);
  engine::HeadlessDriver driver(e);
  for (int i = 0; i < frames && !engine::Application::quitRequested(); ++i) driver.RunFrame();
  int rc = 0;
  if (!screenshot.empty() && !e.GetSystem<engine::RenderSystem>()->SaveScreenshot(screenshot)) rc = 1;
  engine::Application::NotifyQuit();
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Nimbrel: draw lines, bring the balls together."};
  bool headless = false;
  int frames = -1;
  std::string screenshot;
  std::string scene = nimbrel::kFirstScene;
  app.add_flag("--headless", headless, "Run with no display and no sound, frame by frame");
  app.add_option("--frames", frames, "Frames to run (headless: 600 by default; windowed: until closed)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--screenshot", screenshot, "Write the last frame as a 1080 x 1920 PNG");
  app.add_option("--scene", scene, "Scene to start in");
  CLI11_PARSE(app, argc, argv);

  engine::Resources::SetProgramPath(argv[0]);
  nimbrel::RegisterGameScenes();
  nimbrel::RegisterRenderTestScene();
  nimbrel::RegisterUITestScene();
  if (headless) return RunHeadless(scene, frames < 0 ? 600 : frames, screenshot);

  engine::WindowOptions options;
  options.firstScene = scene;
  options.frames = frames < 0 ? 0 : frames;
  options.screenshot = screenshot;
  return engine::RunWindowed(options);
}
