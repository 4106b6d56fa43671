/*
 * Joins a store entry's clicks into one callback and switches its pictures between locked,
 * unlocked and selected. Start connects the buttons to OnButtonClick, which passes the click on to
 * OnClick if one is set.
 */
#include "game/economy/store_entry.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace nimbrel {

using namespace engine;

namespace {
void Show(const Ref<GameObject>& o, bool visible) {
  if (GameObject* g = o.Get()) g->SetActive(visible);
}
}  // namespace

void StoreEntry::Start() {
  Button* own = GetComponent<Button>();
  Button* inner = button.Get();
  if (own) clicks_.push_back(own->onClick.Connect(this, [this] { OnButtonClick(); }));
  // When `button` refers to the entry's own button, a second connection would raise OnClick twice
  // for one click.
  if (inner && inner != own) clicks_.push_back(inner->onClick.Connect(this, [this] { OnButtonClick(); }));
}

void StoreEntry::OnButtonClick() {
  if (OnClick) OnClick();
}

void StoreEntry::ShowState(bool locked, bool selected) {
  if (Image* image = bg.Get()) image->sprite = bgSprites[selected ? 1 : 0];
  Show(selectedImage, selected);
  Show(selectImage, !locked && !selected);
  Show(priceImage, locked);
}

void StoreEntry::SetPrice(int price) {
  if (Text* t = priceText.Get()) t->text = std::to_string(price);
}

}  // namespace nimbrel
