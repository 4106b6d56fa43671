#pragma once

// The desktop SDK's own dialogs, drawn by the game on the persistent overlay canvas: the exit
// confirmation and the exchange-code entry. Each takes a press anywhere on the screen, so the
// screen below cannot be used while it shows.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "game/support/localization.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace Tolva::Desktop {

// The texts come from the localisation table unless the caller gives its own.
struct ExitDialogTexts {
  std::string title = nimbrel::L("LeaveGameQuestion");
  std::string yes = nimbrel::L("Yes");
  std::string no = nimbrel::L("No");
};

struct CodeDialogTexts {
  std::string title = nimbrel::L("ExchangeTitle");
  std::string placeholder = nimbrel::L("EnterYourCode");
  std::string ok = nimbrel::L("OK");
  std::string cancel = nimbrel::L("Cancel");
};

// The persistent root canvas at `sortingOrder` (at the overlay order: the dialogs' home),
// made here, named `name`, when the first scene made none.
engine::Canvas& OverlayCanvas(int sortingOrder = engine::Canvas::kOverlaySortingOrder,
                              const char* name = "Overlay Canvas");

// Yes calls `answer(true)`, No `answer(false)`, once; the dialog then closes itself.
engine::GameObject* ShowExitDialog(std::function<void(bool confirmed)> answer, const ExitDialogTexts& texts = {});

// OK calls `answer` with the typed text (Return in the field does the same), Cancel with
// nothing; once, then the dialog closes itself.
engine::GameObject* ShowCodeDialog(std::function<void(std::optional<std::string> code)> answer,
                                   const CodeDialogTexts& texts = {});

}  // namespace Tolva::Desktop
