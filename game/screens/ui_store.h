#pragma once

// The store: a characters tab and a line-colours tab (their lists are the pages'
// CharacterSelection and ColorSelection) and a button that closes it. It remembers the last
// tab while closed; the menus choose the characters tab before they open it.

#include "engine/core/object.h"
#include "game/screens/ui_dialog.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace nimbrel {

class UIStore : public UIDialog {
 public:
  // Set in the scene.
  engine::Ref<engine::GameObject> CharacterPanel;
  engine::Ref<engine::GameObject> ColorPanel;
  engine::Ref<engine::Button> characterSelectionBtn;
  engine::Ref<engine::Button> colorSelectionBtn;
  engine::Ref<engine::Button> backBtn;

  // Open a tab, without sound; the open tab's button cannot be pressed.
  void SelectCharacter();
  void SelectColor();
  // The tab buttons: the button sound, then the tab.
  void OnSelectCharacter();
  void OnSelectColor();

  void OnEnable() override;

 private:
  void ShowTab(bool characters);
  bool wired_ = false;
};

// The store dialog on `canvas`, asleep, on its characters tab.
UIStore* CreateStoreDialog(engine::GameObject& canvas);

}  // namespace nimbrel
