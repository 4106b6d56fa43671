// Test programs never open a display or a sound card, however they are started (ctest with
// or without the preset, or by hand). Compiled into each test program, not the support
// library, so the linker cannot drop it.

#include <cstdlib>

namespace {
[[maybe_unused]] const bool kDummyDrivers = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
}  // namespace
