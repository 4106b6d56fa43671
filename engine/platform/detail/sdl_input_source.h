#pragma once

// The window's input source, for the platform layer and its tests: SDL events turned into
// the engine's raw input.

#include <SDL.h>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {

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

}  // namespace engine
