/*
 * Builds the character page from the manager's tables and sends clicks back to it. Start needs the
 * manager's own Start to have run; it creates the entries, then LoadDefaultCharacter gives them
 * their states. A click pays if needed, changes the manager and refreshes the entries from it, as
 * the page keeps no flags or selection of its own.
 */
#include "game/economy/character_selection.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "game/economy/character_item.h"
#include "game/economy/character_manager.h"
#include "game/economy/store_purchase.h"

namespace nimbrel {

using namespace engine;

void CharacterSelection::Start() {
  CharacterManager* manager = CharacterManager::Instance.Get();
  GameObject* panel = charactersPanel.Get();
  if (!manager || !manager->Ready() || !panel) {
    Debug::LogError("CharacterSelection: no character manager (or it has not started) or no panel; the list stays empty");
    return;
  }
  // Sized up front with empty references, so if the loop returns early, a later
  // LoadDefaultCharacter skips the slots that were not built.
  characterItems.assign(CharacterManager::CHARACTER_COUNT, nullptr);
  for (int id = 0; id < CharacterManager::CHARACTER_COUNT; ++id) {
    GameObject* entry = Instantiate(manager->characterItemTemplate, &panel->transform);
    CharacterItem* item = entry ? entry->GetComponent<CharacterItem>() : nullptr;
    if (!item) {
      Debug::LogError("CharacterSelection: the entry template has no CharacterItem");
      return;
    }
    const auto& sprites = manager->characterSprites;
    // Id 3 takes pictures 6 and 7; past the end of a short list the entry gets a null sprite.
    const size_t first = 2 * static_cast<size_t>(id);
    item->Setup(id, first < sprites.size() ? sprites[first] : nullptr,
                first + 1 < sprites.size() ? sprites[first + 1] : nullptr, manager->price[id],
                [this, id] { UnlockCharacter(id); });
    characterItems[id] = item;
  }
  LoadDefaultCharacter();
}

void CharacterSelection::LoadDefaultCharacter() {
  CharacterManager* manager = CharacterManager::Instance.Get();
  if (!manager || !manager->Ready()) return;
  for (int i = 0; i < static_cast<int>(characterItems.size()); ++i) {
    CharacterItem* item = characterItems[i].Get();
    if (!item) continue;
    using S = CharacterItem::STATE;
    S state = S::LOCKED;
    // The unlock flag is tested first, so a selected id without its flag still shows as locked.
    if (manager->unlockPairIds[i] == 1) state = i == manager->selectedplayerId ? S::SECLECTED : S::UNLOCKED;
    item->SetState(state);
  }
}

void CharacterSelection::UnlockCharacter(int characterId) {
  CharacterManager* manager = CharacterManager::Instance.Get();
  if (!manager || !manager->Ready() || characterId < 0 || characterId >= CharacterManager::CHARACTER_COUNT) return;
  {
    // The coins and the unlock reach the store together, or neither does.
    Prefs::Batch batch;
    // An owned character never reaches PayCoins, so picking it again costs nothing; a refused
    // payment leaves flags and selection as they were.
    if (manager->unlockPairIds[characterId] != 1 && !PayCoins(manager->price[characterId])) return;
    manager->UnlockCharacter(characterId);
  }
  LoadDefaultCharacter();
}

}  // namespace nimbrel
