#pragma once

// The window's placement applied to an SDL window, and kept in the preference store between
// runs (engine/platform/window_placement.h says where it goes).

#include <SDL.h>

#include "engine/platform/window_placement.h"

namespace engine::WindowPlacement {

// Where to make the window: the placement stored last time, or the design size, checked
// against the displays SDL's video reports now. The window is made there rather than moved
// there after: X11 keeps the place a window was made at until it is first shown.
WindowRect Initial(int designWidth, int designHeight);
// Stores the window's size and place for the next run; a minimised, maximised or
// fullscreen window keeps what was stored before.
void Remember(SDL_Window* window);

}  // namespace engine::WindowPlacement
