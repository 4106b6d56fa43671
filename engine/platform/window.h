#pragma once

// The desktop window: the 1080 × 1920 screen drawn at the window's own size, fitted and
// letterboxed, and the window's mouse, touch, keys and events fed to the engine.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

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

// What draws the window. Auto takes the GPU unless the OpenGL here is a software rasteriser
// (no GPU device at all, or a driver such as llvmpipe): drawing straight into the window's
// own pixels then costs a quarter of emulating a GPU on the CPU, and starts without an
// OpenGL context. Gpu and Software force one.
enum class WindowRenderer { Auto, Gpu, Software };

// Whether an OpenGL renderer name (GL_RENDERER) is a rasteriser running on the CPU.
bool IsSoftwareRasteriser(std::string_view glRenderer);

struct WindowOptions {
  std::string title = "Nimbrel";
  int width = 540, height = 960;
  std::string firstScene;
  int frames = 0;                    // > 0: close the window after this many frames
  std::filesystem::path screenshot;  // the last frame as presented, at the window's size, when set
  // > 0: every frame advances exactly this much game time (recordings replay frame by frame).
  float fixedDt = 0;
  WindowRenderer renderer = WindowRenderer::Auto;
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
