#pragma once

// The desktop SDK's own dialogs, drawn by the game on the persistent overlay canvas: the exit
// confirmation and the exchange-code entry. Each takes a press anywhere on the screen, so the
// screen below cannot be used while it shows.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace Tolva::Desktop {

struct ExitDialogTexts {
  const char* title = "Leave the game?";
  const char* yes = "Yes";
  const char* no = "No";
};

struct CodeDialogTexts {
  const char* title = "Exchange code";
  const char* placeholder = "Enter your code";
  const char* ok = "OK";
  const char* cancel = "Cancel";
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
