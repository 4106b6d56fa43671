#pragma once

// What an entry of the store's two lists (characters, line colours) shares: its background
// for the unselected and the selected look, the marks of the three states, the price tag,
// and the click, which the entry's own button and its inner `button` both raise.

#include <array>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace nimbrel {

class StoreEntry : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> bg;
  std::array<engine::SpritePtr, 2> bgSprites;  // not selected, selected
  engine::Ref<engine::GameObject> selectedImage;  // the selected mark
  engine::Ref<engine::GameObject> selectImage;    // invites to choose an unlocked entry
  engine::Ref<engine::GameObject> priceImage;     // the price tag of a locked entry
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Button> button;
  int id = 0;
  std::function<void()> OnClick;

  void OnButtonClick();

  void Start() override;

 protected:
  // The common part of a state's look: `locked`, or unlocked and maybe `selected`.
  void ShowState(bool locked, bool selected);
  void SetPrice(int price);

 private:
  std::vector<engine::Subscription> clicks_;
};

}  // namespace nimbrel
