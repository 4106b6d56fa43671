// The game's program: a real window on the desktop, or headless frame by frame.

#include <CLI/CLI.hpp>
#include <SDL.h>

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/headless.h"
#include "engine/platform/resources.h"
#include "game/scenes/scenes.h"

namespace {

int RunHeadless(int frames) {
  engine::Engine e;
  engine::SceneManager::LoadScene(nimbrel::kFirstScene);
  engine::HeadlessDriver driver(e);
  for (int i = 0; i < frames && !engine::Application::quitRequested(); ++i) driver.RunFrame();
  engine::Application::NotifyQuit();
  return 0;
}

int RunWindow() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    engine::Debug::LogError("Cannot start the display: {}", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("Nimbrel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540,
                                        960, SDL_WINDOW_RESIZABLE);
  if (!window) {
    engine::Debug::LogError("Cannot open the window: {}", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  {
    engine::Engine e;
    engine::SceneManager::LoadScene(nimbrel::kFirstScene);
    Uint64 last = SDL_GetPerformanceCounter();
    while (!engine::Application::quitRequested()) {
      SDL_Event ev;
      while (SDL_PollEvent(&ev))
        if (ev.type == SDL_QUIT) engine::Application::Quit();
      Uint64 now = SDL_GetPerformanceCounter();
      float dt = static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
      last = now;
      e.RunFrame(dt);
      SDL_Delay(16);
    }
    engine::Application::NotifyQuit();
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Nimbrel: draw lines, bring the balls together."};
  bool headless = false;
  int frames = 600;
  app.add_flag("--headless", headless, "Run with no display and no sound, frame by frame");
  app.add_option("--frames", frames, "Frames to run headless")->check(CLI::NonNegativeNumber);
  CLI11_PARSE(app, argc, argv);

  engine::Resources::SetProgramPath(argv[0]);
  nimbrel::RegisterGameScenes();
  return headless ? RunHeadless(frames) : RunWindow();
}
