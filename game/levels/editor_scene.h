#pragma once

// The level editor's scene, "EditorScene": the field as the game's camera shows it, the
// game controller in its editor mode, the LevelManager, and the editor's panels over the
// field (the level number and its operations at the top, the palette at the bottom).

namespace nimbrel {

inline constexpr const char* kEditorScene = "EditorScene";

// Registers "EditorScene" with the current engine's scene manager.
void RegisterEditorScene();

}  // namespace nimbrel
