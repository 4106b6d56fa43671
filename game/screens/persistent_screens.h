#pragma once

// The screen manager as the first scene makes it: its overlay canvas with the six dialogs and
// the loading overlay, all asleep but the canvas.

#include <string>

namespace engine {
class GameObject;
}

namespace nimbrel {

class UIDialog;
class UIManager;

// `checkOfflineReward` off: no reward check when the manager starts (a run that goes straight
// into a level).
UIManager* CreateUIManager(bool checkOfflineReward);

// A dialog of `title` with a close button and nothing else, on `canvas`, made inactive.
UIDialog* CreateTitledDialog(engine::GameObject& canvas, const std::string& name, const std::string& title);

}  // namespace nimbrel
