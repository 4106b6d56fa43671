#pragma once

// The desktop window: the 1080 × 1920 screen drawn with an accelerated renderer at the
// window's own size, fitted and letterboxed, and the window's mouse, touch, keys and events
// fed to the engine.

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

class Engine;

// Where the design screen sits inside a window of some size.
struct Letterbox {
  float scale = 1;
  float offsetX = 0, offsetY = 0;

  static Letterbox Fit(int windowWidth, int windowHeight, int screenWidth = 1080, int screenHeight = 1920);
  // Window coordinates (origin top left) to screen coordinates (origin bottom left).
  Vector2 ToScreen(float windowX, float windowY, int screenHeight = 1920) const;
  // The screen's place in the window, in window pixels.
  PixelRect Destination(int screenWidth = 1080, int screenHeight = 1920) const;
};

struct WindowOptions {
  std::string title = "Nimbrel";
  int width = 540, height = 960;
  std::string firstScene;
  int frames = 0;                    // > 0: close the window after this many frames
  std::filesystem::path screenshot;  // the last frame as presented, at the window's size, when set
  // > 0: every frame advances exactly this much game time (recordings replay frame by frame).
  float fixedDt = 0;
  // Called once the engine exists (before firstScene is asked for, so that it can register
  // the scenes), and before it goes.
  std::function<void(Engine&)> onStart;
  std::function<void(Engine&)> onEnd;
};

// Opens a window of the options' title and size and makes it the engine's screen and input;
// it closes with the engine's renderer. False, with one line, when there is no display.
// For programs that run the frames themselves; RunWindowed does it all.
bool OpenWindow(Engine& engine, const WindowOptions& options);

// Opens the window, runs the game in it until it quits, and returns the exit code.
int RunWindowed(const WindowOptions& options);

}  // namespace engine
