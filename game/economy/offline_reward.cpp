#include "game/economy/offline_reward.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builders.h"
#include "game/ads/ads_controller.h"
#include "game/economy/coins_manager.h"
#include "game/screens/screen_look.h"
#include "game/support/localization.h"

namespace nimbrel {

using namespace engine;

void OfflineReward::Awake() {
  if (Button* get = btnGet.Get()) get->onClick.Subscribe(this, [this] { OnOfflineReward(); });
  if (Button* video = btnWatchVideo.Get()) {
    video->onClick.Subscribe(this, [this] { OnDoubleOfflineReward(); });
    // Decided once: later showings keep it.
    video->gameObject()->SetActive(AdsController::Instance && AdsController::Instance->IsRewardVideoLoaded());
  }
}

void OfflineReward::Setup(int reward) {
  offlineReward = reward;
  if (Text* label = coinsText.Get()) label->text = fmt::format("+{}", reward);
}

void OfflineReward::OnOfflineReward() { StartCoroutine(CRRewardCoins(offlineReward)); }

void OfflineReward::OnDoubleOfflineReward() {
  if (!AdsController::Instance) return;
  // No failure handler: a video that fails or is not ready leaves the dialog open, and Collect
  // still pays the single amount.
  AdsController::Instance->ShowRewardVideo(this, [this](int32_t) { StartCoroutine(CRRewardCoins(2 * offlineReward)); });
}

Routine OfflineReward::CRRewardCoins(int rewardValue) {
  co_await EndOfFrame{};
  if (CoinsManager* coins = CoinsManager::Instance.Get()) coins->AddCoins(rewardValue);
  Hide();
}

OfflineReward* CreateOfflineRewardDialog(GameObject& canvas) {
  look::DialogShell shell = look::CreateDialogShell(canvas, "OfflineReward", L("OfflineRewardTitle"));
  // Asleep until shown: its set-up runs when it first opens.
  shell.dialog.root->SetActive(false);
  GameObject& panel = *shell.dialog.panel->gameObject();
  auto* dialog = shell.dialog.root->AddComponent<OfflineReward>();
  dialog->showAnimation = look::ShowClip();
  dialog->hideAnimation = look::HideClip();
  // Taking the coins is one of the two answers; the corner button is not offered here.
  shell.close->gameObject()->SetActive(false);

  look::CreateLabel(panel, "Message", L("OfflineRewardMessage"), 46);

  GroupDef amountRow = DefaultGroupDef();
  amountRow.spacing = 24;
  amountRow.childAlignment = TextAnchor::MiddleCenter;
  GameObject& amount = *CreateRow(panel, amountRow, {}, {.preferredSize = {-1, 170}})->gameObject();
  amount.name = "Amount";
  look::CreateIcon(amount, "Coin", "icon_coin", 150);
  Text* value = look::CreateLabel(amount, "Coins", "+0", 110);
  value->wrap = false;
  dialog->coinsText = value;

  GroupDef buttonsRow = DefaultGroupDef();
  buttonsRow.spacing = 36;
  buttonsRow.childAlignment = TextAnchor::MiddleCenter;
  GameObject& buttons = *CreateRow(panel, buttonsRow)->gameObject();
  buttons.name = "Buttons";
  look::IconButtonDef get;
  get.name = "Get";
  get.tone = look::Tone::Green;
  get.label = L("OfflineRewardGet");
  get.rect.size = {300, 150};
  get.layout.preferredSize = {300, 150};
  dialog->btnGet = look::CreateIconButton(buttons, get);
  // Wider: its words share it with the video icon.
  look::IconButtonDef video = get;
  video.name = "WatchVideo";
  video.tone = look::Tone::Pink;
  video.icon = "icon_video";
  video.iconSize = 64;
  video.rect.size = {400, 150};
  video.layout.preferredSize = {400, 150};
  video.label = L("OfflineRewardDouble");
  dialog->btnWatchVideo = look::CreateIconButton(buttons, video);
  return dialog;
}

}  // namespace nimbrel
