#pragma once

// The exchange-code dialog: the player types a code, the publisher's SDK checks it, and
// what it awards (coins, hearts) is credited. Invalid, used or expired codes are the SDK's
// to report; the dialog then stays open and nothing is credited.

#include <nlohmann/json_fwd.hpp>

#include "engine/core/object.h"
#include "game/screens/ui_dialog.h"

namespace engine {
class Button;
class GameObject;
class InputField;
}  // namespace engine

namespace nimbrel {

class UIExchange : public UIDialog {
 public:
  // Set in the scene.
  engine::Ref<engine::InputField> inputgift;
  engine::Ref<engine::Button> button;

  // Sends the code as typed (no trimming); an empty one only asks for a code.
  void OnExchange();
  // The SDK's answer to a redeemed code: its "award" member.
  void OnExcodeSuccess(const nlohmann::json& award);

  void OnEnable() override;

 private:
  bool wired_ = false;
};

// The exchange dialog on `canvas`, asleep.
UIExchange* CreateExchangeDialog(engine::GameObject& canvas);

}  // namespace nimbrel
