#pragma once

namespace nimbrel {

// Registers the scenes that exist only for looking at the engine: "RenderTestScene",
// "UITestScene" and "UIDialogTestScene". They are not part of the game's program.
void RegisterTestScenes();

}  // namespace nimbrel
