/*
 * Picks the client rectangle a desktop window opens with and stores the one it has later. Initial
 * gathers the displays' usable areas and any rectangle kept in Prefs, then hands both to Place,
 * which works on its arguments alone. Remember writes the four keys that Initial reads back, so
 * both must agree on keys and units.
 */
#include "engine/platform/window_placement.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/detail/sdl_window_placement.h"
#include "engine/platform/prefs.h"

namespace engine {

namespace {

constexpr const char* kXKey = "WindowX";
constexpr const char* kYKey = "WindowY";
constexpr const char* kWidthKey = "WindowWidth";
constexpr const char* kHeightKey = "WindowHeight";

// The window's frame is unknown before the window is on screen; a title bar's worth keeps
// the estimate on the safe side.
constexpr WindowBorders kAssumedBorders{32, 0, 0, 0};

// Right and bottom edges are exclusive, so adjoining displays don't both claim a point: x = 1920
// lies outside an area 1920 wide starting at 0.
bool Holds(const WindowRect& area, int x, int y) {
  return x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
}

// `value` moved into [lo, hi]; `lo` when the range is empty.
int Within(int value, int lo, int hi) { return std::max(lo, std::min(value, hi)); }

}  // namespace

WindowRect WindowPlacement::Place(std::span<const WindowRect> usableAreas, WindowBorders borders, int designWidth,
                                  int designHeight, std::optional<WindowRect> saved) {
  if (usableAreas.empty()) return {0, 0, designWidth, designHeight};
  const WindowRect* area = &usableAreas.front();
  if (saved && (saved->width < kMinWidth || saved->height < kMinHeight)) saved.reset();
  if (saved) {
    // The centre picks the display: a 540 wide window at x = 1700 has its centre at 1970, on a
    // second display that starts at 1920.
    const int cx = saved->x + saved->width / 2, cy = saved->y + saved->height / 2;
    auto under = std::find_if(usableAreas.begin(), usableAreas.end(), [&](const WindowRect& a) { return Holds(a, cx, cy); });
    if (under == usableAreas.end()) saved.reset();
    else area = &*under;
  }
  const int left = area->x + borders.left, top = area->y + borders.top;
  const int roomWidth = std::max(1, area->width - borders.left - borders.right);
  const int roomHeight = std::max(1, area->height - borders.top - borders.bottom);
  if (saved) {
    const int width = std::min(saved->width, roomWidth), height = std::min(saved->height, roomHeight);
    // Width and height were cut to the room first, so neither range is empty. With 1920 of room
    // from 0, a 540 wide window at x = 1500 moves to 1380.
    return {Within(saved->x, left, left + roomWidth - width), Within(saved->y, top, top + roomHeight - height), width,
            height};
  }
  // The tighter side sets the scale, and 1.0 stops enlargement. A 540 x 960 design on a 1366 x 768
  // area under a 32 pixel title bar has 736 of height: scale 0.767, giving 414 x 736 at (476, 32).
  const double scale = std::min({1.0, static_cast<double>(roomWidth) / designWidth,
                                 static_cast<double>(roomHeight) / designHeight});
  const int width = std::max(1, static_cast<int>(std::lround(designWidth * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(designHeight * scale)));
  return {left + (roomWidth - width) / 2, top + (roomHeight - height) / 2, width, height};
}

WindowRect WindowPlacement::Initial(int designWidth, int designHeight) {
  std::vector<WindowRect> areas;
  for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
    SDL_Rect r;
    // Displays that can't be queried or have no area are skipped; the first one kept is Place's
    // fallback.
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) areas.push_back({r.x, r.y, r.w, r.h});
  }
  std::optional<WindowRect> saved;
  if (Prefs::HasKey(kWidthKey) && Prefs::HasKey(kHeightKey) && Prefs::HasKey(kXKey) && Prefs::HasKey(kYKey))
    saved = WindowRect{Prefs::GetInt(kXKey), Prefs::GetInt(kYKey), Prefs::GetInt(kWidthKey), Prefs::GetInt(kHeightKey)};
  const WindowRect r = Place(areas, kAssumedBorders, designWidth, designHeight, saved);
  Debug::Log("Window: {} x {} at {}, {}{}", r.width, r.height, r.x, r.y,
             saved == r ? " (as it was left)" : saved ? " (moved onto the display)" : "");
  return r;
}

void WindowPlacement::Remember(SDL_Window* window) {
  // In these states the size is not the one to reopen with, so the earlier stored values stay.
  if (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) return;
  WindowRect r;
  SDL_GetWindowPosition(window, &r.x, &r.y);
  SDL_GetWindowSize(window, &r.width, &r.height);
  Prefs::Batch batch;
  Prefs::SetInt(kXKey, r.x);
  Prefs::SetInt(kYKey, r.y);
  Prefs::SetInt(kWidthKey, r.width);
  Prefs::SetInt(kHeightKey, r.height);
}

}  // namespace engine
