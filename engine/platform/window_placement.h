#pragma once

// Where the desktop window opens: the size and place it had when the game last closed,
// when they still suit the displays, else the design size centred on the first display,
// scaled down to fit when that display is too small. Either way the whole window, title bar
// and borders included, stays on one display's usable area.

#include <optional>
#include <span>

namespace engine {

// Screen coordinates, origin top left: a display's area, or a window's client area.
struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowRect&) const = default;
};

// What the window manager draws around the client area.
struct WindowBorders {
  int top = 0, left = 0, bottom = 0, right = 0;
};

namespace WindowPlacement {

// A stored size smaller than this is not taken: the window opens at the design size.
inline constexpr int kMinWidth = 135, kMinHeight = 240;

// The client area to open: `saved` on the display under its centre, moved and shrunk as
// little as it takes to lie wholly on that display's usable area; without one (or with one
// centred on no display, or smaller than the minimum), the design size centred on the first
// display, scaled down evenly to fit. No display at all gives the design size at the origin.
WindowRect Place(std::span<const WindowRect> usableAreas, WindowBorders borders, int designWidth,
                 int designHeight, std::optional<WindowRect> saved);

}  // namespace WindowPlacement

}  // namespace engine
