#pragma once

#include <string>

namespace nimbrel {

// Registers every scene of the game with the engine's scene manager.
void RegisterGameScenes();

// The scene the program starts in.
inline constexpr const char* kFirstScene = "Boot";

}  // namespace nimbrel
