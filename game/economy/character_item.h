#pragma once

// One character of the store's list: the two ball pictures with their decorations, shown
// locked (with the price), unlocked (inviting to choose) or selected.

#include <functional>

#include "game/economy/store_entry.h"

namespace nimbrel {

class CharacterItem : public StoreEntry {
 public:
  enum class STATE : int { LOCKED = 0, UNLOCKED = 1, SECLECTED = 2 };

  engine::Ref<engine::Image> skin1, skin2;
  engine::Ref<engine::GameObject> skin1Default, skin2Default;    // decorations when not selected
  engine::Ref<engine::GameObject> skin1Selected, skin2Selected;  // decorations when selected

  void Setup(int id, engine::SpritePtr skin1Sprite, engine::SpritePtr skin2Sprite, int price,
             std::function<void()> OnClickCallback);
  void SetState(STATE state);
  STATE state() const { return state_; }

 private:
  STATE state_ = STATE::LOCKED;
};

}  // namespace nimbrel
