#pragma once

namespace nimbrel {

// Registers every scene of the game with the current engine's scene manager.
void RegisterGameScenes();

// The components that live for the whole run: the coin and heart stores (with the default
// look), the sound manager, the SDK controller, the remote configuration, the ads, and the
// screen manager with its dialogs. The first scene makes them; a run that goes straight into
// a level makes them without the start-up reward check, and tools and tests call this.
struct PersistentOptions {
  bool checkOfflineReward = true;
};
void BuildPersistentComponents(const PersistentOptions& options = {});

// The scene the program starts in: the splash, and the persistent components.
inline constexpr const char* kFirstScene = "Boot";
inline constexpr const char* kMainScene = "MainScene";
inline constexpr const char* kLevelScene = "LevelScene";
inline constexpr const char* kGameScene = "GameScene";

}  // namespace nimbrel
