#pragma once

namespace nimbrel {

// Registers every scene of the game with the engine's scene manager.
void RegisterGameScenes();

// The components that live for the whole run: the coin and heart stores (with the default
// look), the sound manager, the SDK controller, the remote configuration and the ads. The first
// scene makes them; tools and tests call this.
void BuildPersistentComponents();

// The scene the program starts in: it makes the persistent components.
inline constexpr const char* kFirstScene = "Boot";
inline constexpr const char* kGameScene = "GameScene";

}  // namespace nimbrel
