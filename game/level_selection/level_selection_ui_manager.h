#pragma once

// The level selection screen ("LevelScene"): switches between the pack view and the level
// view, opens the store, settings and exchange dialogs, and leaves for the main menu. The
// back key closes an open dialog, and otherwise does what the screen's back button does.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace nimbrel {

class LevelSelectionUIManager : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> levelDetailScrollview;
  engine::Ref<engine::GameObject> levelPackScrollview;

  void OpenStore();
  void OpenSetting();
  void OpenExchange();
  // Back to the pack view, with its images brought up to date first.
  void HandleSwitchButton();
  // Level view on, pack view off; the pack cards call it.
  void HandleLevelPackButton();
  void BackToChapterMenu();
  void BackToMainMenu();
  // From the level view back to the packs; from the pack view to the main menu.
  void OnExit();

  bool levelViewShown() const;
  bool packViewShown() const;

  void Start() override;
  void Update() override;
};

}  // namespace nimbrel
