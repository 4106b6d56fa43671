/*
 * Fills one line-colour entry and shows its lock only in the locked state. Setup always leaves the
 * entry locked, so the page that builds it must set the real state afterwards.
 */
#include "game/economy/color_item.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"

namespace nimbrel {

using namespace engine;

void ColorItem::Setup(int entryId, Color entryColor, SpritePtr colorSprite, int price,
                      std::function<void()> OnClickCallback) {
  id = entryId;
  color = entryColor;
  if (Image* image = colorImage.Get()) image->sprite = std::move(colorSprite);
  SetPrice(price);
  SetState(STATE::LOCKED);
  OnClick = std::move(OnClickCallback);
}

void ColorItem::SetState(STATE state) {
  state_ = state;
  const bool locked = state == STATE::LOCKED;
  ShowState(locked, state == STATE::SECLECTED);
  if (GameObject* o = lockImage.Get()) o->SetActive(locked);
}

}  // namespace nimbrel
