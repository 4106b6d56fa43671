#pragma once

// The settings: sound effects and music on or off (the buttons follow the stored settings
// every frame), and the privacy and help pages when the publisher's configuration offers
// them.

#include "engine/core/object.h"
#include "game/screens/ui_dialog.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace nimbrel {

class UISetting : public UIDialog {
 public:
  // Set in the scene. Each pair shares one place; the one for the current setting shows.
  engine::Ref<engine::Button> btnSoundOn, btnSoundOff;
  engine::Ref<engine::Button> btnMusicOn, btnMusicOff;
  // Optional.
  engine::Ref<engine::Button> btnPrivacy, btnHelp;

  void ToggleSound();
  void ToggleMusic();
  void OpenPrivacy();
  void OpenHelp();
  void UpdateSoundButtons();
  void UpdateMusicButtons();

  void OnEnable() override;
  void Update() override;

 private:
  bool wired_ = false;
};

// The settings dialog on `canvas`, asleep.
UISetting* CreateSettingDialog(engine::GameObject& canvas);

}  // namespace nimbrel
