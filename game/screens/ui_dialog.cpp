/*
 * Opens and closes dialogs by switching their object on and off; no separate open flag is kept.
 */
#include "game/screens/ui_dialog.h"

#include "engine/core/game_object.h"
#include "game/support/trace.h"

namespace nimbrel {

engine::Animation* UIDialog::Player() const { return gameObject()->GetComponentInChildren<engine::Animation>(); }

// A dialog under an inactive parent counts as closed, so Hide leaves it alone.
bool UIDialog::isOpen() const { return gameObject()->activeInHierarchy(); }

void UIDialog::Show() {
  if (isOpen()) return;
  gameObject()->SetActive(true);
  Trace::Write("dialog shown: {}", gameObject()->name);
  if (engine::Animation* player = Player()) player->Play(showAnimation.name);
}

void UIDialog::Hide() {
  if (!isOpen()) return;
  // Started first, while the player is still active.
  if (engine::Animation* player = Player()) player->Play(hideAnimation.name);
  gameObject()->SetActive(false);
  Trace::Write("dialog hidden: {}", gameObject()->name);
}

}  // namespace nimbrel
