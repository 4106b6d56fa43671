/*
 * Offers a rewarded video to a player who has run short, and pays the reward when the video
 * reports back. The two create functions build the same dialog through CreateAlert, differing in
 * texts, icon and alert class. The first activation wires the button and picks the message; a
 * press then goes through OnWatchAd to the virtual Reward, which chooses the currency. The dialog
 * must be built inactive, so that this wiring finds its references set.
 */
#include "game/screens/shortage_alerts.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_builders.h"
#include "game/ads/ads_controller.h"
#include "game/economy/coin_manager.h"
#include "game/economy/coins_manager.h"
#include "game/screens/screen_look.h"
#include "game/sdk/game_config.h"
#include "game/support/localization.h"

namespace nimbrel {

using namespace engine;

void ShortageAlert::OnEnable() {
  // OnEnable runs again whenever the dialog is switched on. Without the flag each opening would
  // add another subscription, and one press would ask for several videos.
  if (wired_) return;
  wired_ = true;
  // Whether videos are offered is decided once, from the configuration as it is now.
  const bool videos = GameConfig::Instance && GameConfig::Instance->Show_Ad();
  if (Button* b = watchAd.Get()) {
    b->gameObject()->SetActive(videos);
    // The button's own row takes no room without it.
    if (GameObject* row = b->gameObject()->parent(); row && row != gameObject() && row->children().size() == 1)
      row->SetActive(videos);
    b->onClick.Subscribe(this, [this] { OnWatchAd(); });
  }
  // The video text needs both the configuration's consent and a button to press; an alert without
  // the button falls back to the plain text.
  if (Text* t = message.Get()) t->text = videos && watchAd ? videoMessage : plainMessage;
}

void ShortageAlert::OnWatchAd() {
  AdsController* ads = AdsController::Instance.Get();
  if (!ads) return;
  // The reward ignores the value the ads pass; a video that fails adds nothing.
  ads->ShowRewardVideo(this, [this](int32_t) { Reward(); });
}

void CoinsShortageAlert::Reward() {
  if (CoinsManager* coins = CoinsManager::Instance.Get()) coins->AddCoins(REWARD_COINS);
}

// Hearts are kept by Corbel::CoinManager, a different class from the CoinsManager that takes the
// coins above.
void HeartShortageAlert::Reward() {
  if (Corbel::CoinManager* hearts = Corbel::CoinManager::Instance.Get()) hearts->AddCoins(REWARD_HEARTS);
}

namespace {

template <typename Alert>
Alert* CreateAlert(GameObject& canvas, const char* name, const std::string& title, const char* icon,
                   const std::string& videoMessage, const std::string& plainMessage, const std::string& videoLabel) {
  look::DialogShell shell = look::CreateDialogShell(canvas, name, title);
  // Switched off before the component is added: an OnEnable at that point would set the flag with
  // no button or message yet, and the alert would stay unwired.
  shell.dialog.root->SetActive(false);
  GameObject& panel = *shell.dialog.panel->gameObject();
  auto* alert = shell.dialog.root->AddComponent<Alert>();
  alert->showAnimation = look::ShowClip();
  alert->hideAnimation = look::HideClip();
  alert->videoMessage = videoMessage;
  alert->plainMessage = plainMessage;
  shell.close->onClick.Subscribe(alert, [alert] { alert->Hide(); });

  look::CreateIcon(panel, "Icon", icon, 190);
  // Left empty because OnEnable writes the text once it knows whether videos are offered.
  alert->message = look::CreateLabel(panel, "Message", "", 48);

  look::IconButtonDef video;
  video.name = "WatchAd";
  video.tone = look::Tone::Green;
  video.icon = "icon_video";
  video.iconSize = 80;
  video.label = videoLabel;
  video.fontSize = 50;
  video.rect.size = {560, 150};
  GroupDef centred = DefaultGroupDef();
  centred.childAlignment = TextAnchor::MiddleCenter;
  // The row leaves its child's size alone, so the button keeps the 560 by 150 of its rect. It must
  // stay the row's sole child, or OnEnable won't collapse the row along with it.
  centred.controlWidth = centred.controlHeight = false;
  GameObject& row = *CreateRow(panel, centred, {}, {.preferredSize = {-1, 150}})->gameObject();
  alert->watchAd = look::CreateIconButton(row, video);
  return alert;
}

}  // namespace

CoinsShortageAlert* CreateCoinsShortageDialog(GameObject& canvas) {
  return CreateAlert<CoinsShortageAlert>(canvas, "CoinsShortage", L("CoinsShortageTitle"), "icon_coin",
                                         L("CoinsShortageVideo"), L("CoinsShortagePlain"), L("CoinsShortageWatch"));
}

HeartShortageAlert* CreateHeartsShortageDialog(GameObject& canvas) {
  return CreateAlert<HeartShortageAlert>(canvas, "HeartsShortage", L("HeartsShortageTitle"), "icon_heart",
                                         L("HeartsShortageVideo"), L("HeartsShortagePlain"), L("HeartsShortageWatch"));
}

}  // namespace nimbrel
