#pragma once

// One line colour of the store's list: its swatch, shown locked (with the lock and the
// price), unlocked (inviting to choose) or selected.

#include <functional>

#include "engine/core/math.h"
#include "game/economy/store_entry.h"

namespace nimbrel {

class ColorItem : public StoreEntry {
 public:
  enum class STATE : int { LOCKED = 0, UNLOCKED = 1, SECLECTED = 2 };

  // Kept with the entry; the swatch's look is its picture.
  engine::Color color;
  engine::Ref<engine::Image> colorImage;
  engine::Ref<engine::GameObject> lockImage;

  void Setup(int id, engine::Color color, engine::SpritePtr colorSprite, int price,
             std::function<void()> OnClickCallback);
  void SetState(STATE state);
  STATE state() const { return state_; }

 private:
  STATE state_ = STATE::LOCKED;
};

}  // namespace nimbrel
