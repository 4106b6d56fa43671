/*
 * Builds the settings dialog and keeps its switches in step with the sound manager. Pressing a
 * switch only changes the sound manager; the buttons change when Update next reads the state back.
 * CreateSettingDialog makes the objects while the root is inactive and fills in the button
 * references, and the first OnEnable then subscribes the handlers and settles which page buttons
 * show. The page buttons pass their press on to the SDK controller.
 */
#include "game/screens/ui_setting.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/ui_builders.h"
#include "game/screens/screen_look.h"
#include "game/sdk/sdk_proxy_controller.h"
#include "game/support/localization.h"
#include "game/support/sound_manager.h"

namespace nimbrel {

using namespace engine;

namespace {

// Exactly one of the two is active after the call, when both are set. An unset button is skipped.
void ShowPair(const Ref<Button>& on, const Ref<Button>& off, bool isOff) {
  if (Button* b = on.Get()) b->gameObject()->SetActive(!isOff);
  if (Button* b = off.Get()) b->gameObject()->SetActive(isOff);
}

// A row of the dialog: the setting's name, and a place its on and off buttons share.
std::pair<Button*, Button*> CreateSwitchRow(GameObject& panel, const char* name, const std::string& label,
                                            const char* iconOn, const char* iconOff) {
  GroupDef rowDef = DefaultGroupDef();
  rowDef.spacing = 24;
  rowDef.childAlignment = TextAnchor::MiddleCenter;
  // The children keep the sizes given below: a label of 330, the gap of 24 and a switch of 360
  // make 714 across.
  rowDef.controlWidth = rowDef.controlHeight = false;
  GameObject& row = *CreateRow(panel, rowDef, {}, {.preferredSize = {-1, 150}})->gameObject();
  row.name = name;
  TextDef text = DefaultTextDef();
  text.name = "Label";
  text.text = label;
  text.rect.size = {330, 120};
  text.fontSize = 56;
  text.color = look::kInk;
  text.alignment = TextAnchor::MiddleLeft;
  text.wrap = false;
  text.bestFit = true;
  text.minFontSize = 30;
  CreateText(row, text);
  PanelDef slotDef;
  slotDef.name = "Switch";
  slotDef.rect.size = {360, 140};
  slotDef.color = Color::clear();
  // The slot is an invisible holder, so it must not catch presses itself.
  slotDef.raycastTarget = false;
  GameObject& slot = *CreatePanel(row, slotDef)->gameObject();
  look::IconButtonDef on;
  // Both buttons fill the whole slot and so lie on top of each other; ShowPair picks the one that
  // is seen.
  on.rect = RectDef::Stretch();
  on.iconSize = 84;
  on.fontSize = 50;
  // Copied before the name, tone, icon and label are set, so the two buttons share only place and
  // sizes.
  look::IconButtonDef off = on;
  // The row name is the prefix: "Sound" gives "SoundOn" and "SoundOff".
  on.name = std::string(name) + "On";
  on.tone = look::Tone::Green;
  on.icon = iconOn;
  on.label = L("On");
  off.name = std::string(name) + "Off";
  off.tone = look::Tone::Cream;
  off.icon = iconOff;
  off.label = L("Off");
  Button* onButton = look::CreateIconButton(slot, on);
  Button* offButton = look::CreateIconButton(slot, off);
  // The off icon is white art like the others; on the cream button it is drawn in ink.
  if (auto* icon = offButton->gameObject()->transform.Find("Icon"))
    if (auto* image = icon->gameObject()->GetComponent<Image>()) image->color = look::kInk;
  return {onButton, offButton};
}

}  // namespace

void UISetting::OnEnable() {
  // Sets the switches at once, so the dialog does not open with a stale pair.
  Update();
  // The dialog is enabled each time it opens; without this guard every opening would add another
  // handler and one press would toggle several times.
  if (wired_) return;
  wired_ = true;
  for (const auto* b : {&btnSoundOn, &btnSoundOff})
    if (Button* button = b->Get()) button->onClick.Subscribe(this, [this] { ToggleSound(); });
  for (const auto* b : {&btnMusicOn, &btnMusicOff})
    if (Button* button = b->Get()) button->onClick.Subscribe(this, [this] { ToggleMusic(); });
  // Which pages are offered is decided once, from the configuration as it is now.
  const SdkProxyController* sdk = SdkProxyController::Instance.Get();
  if (Button* privacy = btnPrivacy.Get()) {
    // One button serves both the privacy and the protocol setting, so either is enough to show it.
    // With no SDK controller it is hidden.
    privacy->gameObject()->SetActive(sdk && (sdk->IsPrivacy() || sdk->IsProtocol()));
    privacy->onClick.Subscribe(this, [this] { OpenPrivacy(); });
  }
  if (Button* help = btnHelp.Get()) {
    help->gameObject()->SetActive(sdk && sdk->IsHelp());
    help->onClick.Subscribe(this, [this] { OpenHelp(); });
  }
  // The row of the two pages takes no room when it offers neither.
  for (const auto* b : {&btnPrivacy, &btnHelp})
    if (Button* button = b->Get(); button && !button->gameObject()->activeSelf())
      if (GameObject* row = button->gameObject()->parent(); row && row != gameObject()) {
        // The row stays if at least one child is still on: privacy hidden and help shown keeps it.
        // Both buttons have had their own state set above, so the result does not depend on which
        // is visited first. The test against gameObject() keeps the dialog from switching itself
        // off when the buttons sit directly under it.
        bool any = false;
        for (auto& child : row->children()) any = any || child->activeSelf();
        row->SetActive(any);
      }
}

void UISetting::Update() {
  UpdateSoundButtons();
  UpdateMusicButtons();
}

void UISetting::UpdateSoundButtons() {
  const Corbel::SoundManager* sound = Corbel::SoundManager::Instance.Get();
  // With no sound manager the setting counts as on, and the "on" button shows.
  ShowPair(btnSoundOn, btnSoundOff, sound && sound->IsMuted());
}

void UISetting::UpdateMusicButtons() {
  const Corbel::SoundManager* sound = Corbel::SoundManager::Instance.Get();
  ShowPair(btnMusicOn, btnMusicOff, sound && sound->IsMusicOff());
}

void UISetting::ToggleSound() {
  if (Corbel::SoundManager* sound = Corbel::SoundManager::Instance.Get()) sound->ToggleMute();
}

void UISetting::ToggleMusic() {
  if (Corbel::SoundManager* sound = Corbel::SoundManager::Instance.Get()) sound->ToggleMusic();
}

void UISetting::OpenPrivacy() {
  if (SdkProxyController* sdk = SdkProxyController::Instance.Get()) sdk->OpenPrivacy();
}

void UISetting::OpenHelp() {
  if (SdkProxyController* sdk = SdkProxyController::Instance.Get()) sdk->OpenHelp();
}

UISetting* CreateSettingDialog(GameObject& canvas) {
  look::DialogShell shell = look::CreateDialogShell(canvas, "Setting", L("SettingsTitle"));
  // The root must be inactive before the component is added. Otherwise OnEnable would run with no
  // buttons set, mark the dialog as wired and never subscribe them.
  shell.dialog.root->SetActive(false);
  GameObject& panel = *shell.dialog.panel->gameObject();
  auto* dialog = shell.dialog.root->AddComponent<UISetting>();
  dialog->showAnimation = look::ShowClip();
  dialog->hideAnimation = look::HideClip();
  shell.close->onClick.Subscribe(dialog, [dialog] { dialog->Hide(); });

  // The pair comes back as on, then off, which must match the order inside std::tie.
  std::tie(dialog->btnSoundOn, dialog->btnSoundOff) =
      CreateSwitchRow(panel, "Sound", L("Sound"), "Settings/sound_on", "Settings/sound_off");
  std::tie(dialog->btnMusicOn, dialog->btnMusicOff) =
      CreateSwitchRow(panel, "Music", L("Music"), "Settings/music_on", "Settings/music_off");

  GroupDef pagesRow = DefaultGroupDef();
  pagesRow.spacing = 28;
  pagesRow.childAlignment = TextAnchor::MiddleCenter;
  GameObject& pages = *CreateRow(panel, pagesRow, {}, {.preferredSize = {-1, 130}})->gameObject();
  pages.name = "Pages";
  // One definition serves both buttons; only name, icon and label change between the two calls.
  // Together they take 360 + 28 + 360 = 748.
  look::IconButtonDef page;
  page.tone = look::Tone::Blue;
  page.iconSize = 70;
  page.fontSize = 42;
  page.rect.size = {360, 130};
  page.layout.preferredSize = {360, 130};
  page.name = "Privacy";
  page.icon = "Settings/privacy";
  page.label = L("PrivacyPolicy");
  dialog->btnPrivacy = look::CreateIconButton(pages, page);
  page.name = "Help";
  page.icon = "Settings/help";
  page.label = L("Help");
  dialog->btnHelp = look::CreateIconButton(pages, page);
  return dialog;
}

}  // namespace nimbrel
