#pragma once

#include <functional>

// The desktop window: SDL2 with an accelerated renderer, the 1080 × 1920 screen scaled to
// fit and letterboxed, and SDL's mouse, touch, keys and window events fed to the engine.

#include <SDL.h>

#include <filesystem>
#include <string>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {

class Engine;

// Where the design screen sits inside a window of some size.
struct Letterbox {
  float scale = 1;
  float offsetX = 0, offsetY = 0;

  static Letterbox Fit(int windowWidth, int windowHeight, int screenWidth = 1080, int screenHeight = 1920);
  // Window coordinates (origin top left) to screen coordinates (origin bottom left).
  Vector2 ToScreen(float windowX, float windowY, int screenHeight = 1920) const;
  SDL_Rect Destination(int screenWidth = 1080, int screenHeight = 1920) const;
};

// Mouse (left button) and the first finger as the primary pointer, Escape and the Android
// back key as the back key, window close as quit, minimise/restore and the mobile
// background/foreground events as pause/resume.
class SdlInputSource : public InputSource {
 public:
  explicit SdlInputSource(SDL_Window* window) : window_(window) {}
  void Poll(InputSystem& input) override;
  void SetTextInputActive(bool active) override;
  // One event; public so tests can feed events without a display.
  void Handle(const SDL_Event& event, InputSystem& input);

 private:
  Vector2 ToScreen(float windowX, float windowY) const;
  // Text, composition and editing keys for the input system's text sink; true when taken.
  bool HandleText(const SDL_Event& event, InputSystem& input);

  SDL_Window* window_;
  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;
  bool mouseDown_ = false;
  bool paused_ = false;
  bool swallowEscapeUp_ = false;
};

struct WindowOptions {
  std::string title = "Nimbrel";
  int width = 540, height = 960;
  std::string firstScene;
  int frames = 0;                    // > 0: close the window after this many frames
  std::filesystem::path screenshot;  // written after the last frame when set
  // > 0: every frame advances exactly this much game time (recordings replay frame by frame).
  float fixedDt = 0;
  // Called once the engine exists (after firstScene was asked for), and before it goes.
  std::function<void(Engine&)> onStart;
  std::function<void(Engine&)> onEnd;
};

// Opens the window, runs the game in it until it quits, and returns the exit code.
int RunWindowed(const WindowOptions& options);

}  // namespace engine
