/*
 * Builds the line-colour page and turns clicks into purchases and selections. Start relies on the
 * colour manager having filled its tables, creates one entry per id and lets LoadColor set the
 * states. SelectColor changes the manager first and then runs LoadColor, which reads flags and
 * selection back from there.
 */
#include "game/economy/color_selection.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "game/economy/color_item.h"
#include "game/economy/store_purchase.h"

namespace nimbrel {

using namespace engine;

void ColorSelection::Start() {
  ColorManager* manager = ColorManager::Instance.Get();
  GameObject* panel = colorsPanel.Get();
  if (!manager || !manager->Ready() || !panel) {
    Debug::LogError("ColorSelection: no colour manager (or it has not started) or no panel; the list stays empty");
    return;
  }
  colorItems.assign(ColorManager::COLOR_COUNT, nullptr);
  for (int id = 0; id < ColorManager::COLOR_COUNT; ++id) {
    GameObject* entry = Instantiate(manager->colorItemTemplate, &panel->transform);
    ColorItem* item = entry ? entry->GetComponent<ColorItem>() : nullptr;
    if (!item) {
      Debug::LogError("ColorSelection: the entry template has no ColorItem");
      return;
    }
    // The entry's colour comes from this page's own array, while the picture and price come from
    // the manager. The id is captured by value, so each click keeps its own entry's number.
    item->Setup(id, colors[id], manager->colorSprites[id], manager->price[id], [this, id] { SelectColor(id); });
    colorItems[id] = item;
  }
  LoadColor();
}

void ColorSelection::LoadColor() {
  ColorManager* manager = ColorManager::Instance.Get();
  if (!manager || !manager->Ready()) return;
  for (int i = 0; i < static_cast<int>(colorItems.size()); ++i) {
    ColorItem* item = colorItems[i].Get();
    if (!item) continue;
    using S = ColorItem::STATE;
    S state = S::LOCKED;
    // Ownership decides first; the selection only matters for an unlocked colour.
    if (manager->isColorUnlock[i]) state = i == manager->selectedColorId ? S::SECLECTED : S::UNLOCKED;
    item->SetState(state);
  }
}

void ColorSelection::SelectColor(int colorCodeId) {
  ColorManager* manager = ColorManager::Instance.Get();
  if (!manager || !manager->Ready() || colorCodeId < 0 || colorCodeId >= ColorManager::COLOR_COUNT) return;
  {
    // The coins and the unlock reach the store together, or neither does.
    Prefs::Batch batch;
    // The price is asked only for a locked colour, and a refused payment returns before the
    // manager is touched.
    if (!manager->isColorUnlock[colorCodeId] && !PayCoins(manager->price[colorCodeId])) return;
    manager->SelectColor(colorCodeId);
  }
  // The previously selected entry has to lose its mark too, so the whole list is refreshed.
  LoadColor();
}

}  // namespace nimbrel
