/*
 * Makes the screen manager and the dialogs it opens, all on one overlay canvas. Each part is
 * created by its own function and handed to the manager as a game object while the manager sleeps;
 * waking it comes last. CreateTitledDialog is a separate helper for a dialog that needs just a
 * title and a way to close it.
 */
#include "game/screens/persistent_screens.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "game/economy/offline_reward.h"
#include "game/economy/ui_exchange.h"
#include "game/screens/screen_look.h"
#include "game/screens/shortage_alerts.h"
#include "game/screens/start_up_screens.h"
#include "game/screens/ui_dialog.h"
#include "game/screens/ui_manager.h"
#include "game/screens/ui_setting.h"
#include "game/screens/ui_store.h"
#include "game/sdk/desktop_sdk_panels.h"
#include "game/support/localization.h"

namespace nimbrel {

using namespace engine;

UIDialog* CreateTitledDialog(GameObject& canvas, const std::string& name, const std::string& title) {
  look::DialogShell shell = look::CreateDialogShell(canvas, name, title);
  // Put to sleep before the UIDialog is added, so the component doesn't start until something
  // shows the dialog.
  shell.dialog.root->SetActive(false);
  auto* dialog = shell.dialog.root->AddComponent<UIDialog>();
  dialog->showAnimation = look::ShowClip();
  dialog->hideAnimation = look::HideClip();
  shell.close->onClick.Subscribe(dialog, [dialog] { dialog->Hide(); });
  return dialog;
}

UIManager* CreateUIManager(bool checkOfflineReward) {
  // The overlay canvas the whole game shares: the desktop SDK's dialogs come here too.
  GameObject& canvas = *Tolva::Desktop::OverlayCanvas().gameObject();
  GameObject* holder = GameObject::Create("UIManager");
  // With the holder asleep, the manager can't run its enable step before its fields are set.
  holder->SetActive(false);
  auto* manager = holder->AddComponent<UIManager>();
  manager->canvas = &canvas;
  // Read when the manager is enabled, so it must be set before the holder wakes below.
  manager->checkOfflineRewardOnEnable = checkOfflineReward;
  manager->store = CreateStoreDialog(canvas)->gameObject();
  manager->exchange = CreateExchangeDialog(canvas)->gameObject();
  manager->setting = CreateSettingDialog(canvas)->gameObject();
  manager->offlineReward = CreateOfflineRewardDialog(canvas)->gameObject();
  manager->coinsShortage = CreateCoinsShortageDialog(canvas)->gameObject();
  manager->heartsShortage = CreateHeartsShortageDialog(canvas)->gameObject();
  manager->loading = CreateLoadingOverlay(canvas)->gameObject();
  holder->SetActive(true);
  return manager;
}

}  // namespace nimbrel
