#include "game/screens/persistent_screens.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "game/economy/offline_reward.h"
#include "game/screens/screen_look.h"
#include "game/screens/start_up_screens.h"
#include "game/screens/ui_dialog.h"
#include "game/screens/ui_manager.h"
#include "game/sdk/desktop_sdk_panels.h"
#include "game/support/localization.h"

namespace nimbrel {

using namespace engine;

UIDialog* CreateTitledDialog(GameObject& canvas, const std::string& name, const std::string& title) {
  look::DialogShell shell = look::CreateDialogShell(canvas, name, title);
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
  holder->SetActive(false);
  auto* manager = holder->AddComponent<UIManager>();
  manager->canvas = &canvas;
  manager->checkOfflineRewardOnEnable = checkOfflineReward;
  // The store, exchange, settings and shortage dialogs are titled shells with a close button.
  manager->store = CreateTitledDialog(canvas, "Store", L("StoreTitle"))->gameObject();
  manager->exchange = CreateTitledDialog(canvas, "Exchange", L("ExchangeTitle"))->gameObject();
  manager->setting = CreateTitledDialog(canvas, "Setting", L("SettingsTitle"))->gameObject();
  manager->offlineReward = CreateOfflineRewardDialog(canvas)->gameObject();
  manager->coinsShortage = CreateTitledDialog(canvas, "CoinsShortage", L("CoinsShortageTitle"))->gameObject();
  manager->heartsShortage = CreateTitledDialog(canvas, "HeartsShortage", L("HeartsShortageTitle"))->gameObject();
  manager->loading = CreateLoadingOverlay(canvas)->gameObject();
  holder->SetActive(true);
  return manager;
}

}  // namespace nimbrel
