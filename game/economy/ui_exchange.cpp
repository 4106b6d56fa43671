/*
 * Sends a typed code to the SDK controller, credits the award that comes back and builds the
 * dialog for this. OnEnable wires the button to OnExchange, whose request is answered later
 * through a callback that leads to OnExcodeSuccess. That adds the award to the coin and heart
 * stores, shows a message and hides the dialog.
 */
#include "game/economy/ui_exchange.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/ui_builders.h"
#include "game/economy/coin_manager.h"
#include "game/economy/coins_manager.h"
#include "game/economy/exchange_award.h"
#include "game/screens/screen_look.h"
#include "game/sdk/sdk_proxy_controller.h"
#include "game/sdk/toast.h"
#include "game/support/localization.h"

namespace nimbrel {

using namespace engine;

void UIExchange::OnEnable() {
  // The subscription outlasts a closing of the dialog, so without this flag a second opening would
  // make one press send the code twice.
  if (wired_) return;
  wired_ = true;
  if (Button* b = button.Get()) b->onClick.Subscribe(this, [this] { OnExchange(); });
}

void UIExchange::OnExchange() {
  const InputField* field = inputgift.Get();
  // A missing input field is treated like an empty one and ends in the same request for a code.
  const std::string code = field ? field->text : std::string();
  if (code.empty()) {
    Tolva::Utils::Toast::ShowMessage(L("ExchangeEnterCode"));
    return;
  }
  SdkProxyController* sdk = SdkProxyController::Instance.Get();
  if (!sdk) {
    Debug::LogError("UIExchange: no SDK controller; the code is not sent");
    return;
  }
  // The answer may come after the dialog is gone; it is then dropped.
  Ref<UIExchange> self = this;
  sdk->Excode(code, [self](const nlohmann::json& award) {
    if (UIExchange* dialog = self.Get()) dialog->OnExcodeSuccess(award);
  });
}

void UIExchange::OnExcodeSuccess(const nlohmann::json& award) {
  const ExchangeAward a = ReadExchangeAward(award);
  // An award that credits nothing is one without "coin" and "heart": nothing happens.
  if (!a.CreditsAnything()) return;
  // Each amount is tested by itself, so a zero or negative one never reaches its store.
  if (a.hearts > 0)
    if (Corbel::CoinManager* hearts = Corbel::CoinManager::Instance.Get()) hearts->AddCoins(a.hearts);
  if (a.coins > 0)
    if (CoinsManager* coins = CoinsManager::Instance.Get()) coins->AddCoins(a.coins);
  Tolva::Utils::Toast::ShowMessage(L("ExchangeSuccess"));
  Hide();
}

UIExchange* CreateExchangeDialog(GameObject& canvas) {
  look::DialogShell shell = look::CreateDialogShell(canvas, "Exchange", L("ExchangeTitle"));
  // The root is put to sleep before UIExchange is added, so that OnEnable waits for the first
  // opening. Run before `button` is set, it would connect nothing and still set `wired_`, and the
  // button would stay dead.
  shell.dialog.root->SetActive(false);
  GameObject& panel = *shell.dialog.panel->gameObject();
  auto* dialog = shell.dialog.root->AddComponent<UIExchange>();
  dialog->showAnimation = look::ShowClip();
  dialog->hideAnimation = look::HideClip();
  shell.close->onClick.Subscribe(dialog, [dialog] { dialog->Hide(); });

  InputFieldDef field = DefaultInputFieldDef();
  field.name = "Code";
  field.placeholder = L("EnterYourCode");
  field.fontSize = 52;
  field.textColor = look::kInk;
  field.sprite = look::Sprite("pill");
  field.border = RectOffset::All(60);
  field.textPadding = {44, 44, 8, 8};
  field.characterLimit = 64;
  field.layout.preferredSize = {-1, 130};
  dialog->inputgift = CreateInputField(panel, field);

  look::IconButtonDef redeem;
  redeem.name = "Redeem";
  redeem.tone = look::Tone::Green;
  redeem.icon = "icon_exchange";
  redeem.iconSize = 80;
  redeem.label = L("ExchangeRedeem");
  redeem.rect.size = {460, 150};
  GroupDef centred = DefaultGroupDef();
  centred.childAlignment = TextAnchor::MiddleCenter;
  // The row leaves the button at its own 460 by 150 and only centres it.
  centred.controlWidth = centred.controlHeight = false;
  GameObject& row = *CreateRow(panel, centred, {}, {.preferredSize = {-1, 150}})->gameObject();
  // No handler is attached here because OnEnable connects this button.
  dialog->button = look::CreateIconButton(row, redeem);
  return dialog;
}

}  // namespace nimbrel
