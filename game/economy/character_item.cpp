/*
 * Fills one character entry of the store's list and switches its decorations with its state. Setup
 * leaves the entry locked whatever the player owns, so the page that builds it must call SetState
 * afterwards.
 */
#include "game/economy/character_item.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"

namespace nimbrel {

using namespace engine;

void CharacterItem::Setup(int entryId, SpritePtr skin1Sprite, SpritePtr skin2Sprite, int price,
                          std::function<void()> OnClickCallback) {
  id = entryId;
  for (auto [image, sprite] : {std::pair{skin1.Get(), skin1Sprite}, std::pair{skin2.Get(), skin2Sprite}}) {
    if (!image) continue;
    image->sprite = sprite;
    image->SetNativeSize();
  }
  SetPrice(price);
  SetState(STATE::LOCKED);
  OnClick = std::move(OnClickCallback);
}

void CharacterItem::SetState(STATE state) {
  state_ = state;
  const bool selected = state == STATE::SECLECTED;
  ShowState(state == STATE::LOCKED, selected);
  // Locked and unlocked entries share the default decorations; only SECLECTED swaps them.
  for (const auto* decoration : {&skin1Default, &skin2Default})
    if (GameObject* o = decoration->Get()) o->SetActive(!selected);
  for (const auto* decoration : {&skin1Selected, &skin2Selected})
    if (GameObject* o = decoration->Get()) o->SetActive(selected);
}

}  // namespace nimbrel
