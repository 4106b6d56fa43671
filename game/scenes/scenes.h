#pragma once

namespace nimbrel {

class GameManager;
enum class Mode : int;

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

// What a level's scene shows it with: the main camera over the field, 10 units high, and
// the field's background. The gameplay scene's and the level editor's.
void CreateFieldView();
// The game controller with the scene's settings: the obstacle catalogue, the default ball
// pair, line look, hint and effects.
GameManager* CreateGameController(Mode mode);

// The scene the program starts in: the splash, and the persistent components.
inline constexpr const char* kFirstScene = "Boot";
inline constexpr const char* kMainScene = "MainScene";
inline constexpr const char* kLevelScene = "LevelScene";
inline constexpr const char* kGameScene = "GameScene";

}  // namespace nimbrel
