#pragma once

// The window's placement applied to an SDL window, and kept in the preference store between
// runs (engine/platform/window_placement.h says where it goes).

#include <SDL.h>

namespace engine::WindowPlacement {

// Places `window` (made hidden) by the placement stored last time and shows it.
void Open(SDL_Window* window, int designWidth, int designHeight);
// Stores the window's size and place for the next run; a minimised, maximised or
// fullscreen window keeps what was stored before.
void Remember(SDL_Window* window);

}  // namespace engine::WindowPlacement
