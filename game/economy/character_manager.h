#pragma once

// Characters: the ball pairs the player buys with coins and picks from. Owns the price table,
// the unlock flags ("PairID") and the selection ("SelectedPlayerID"), and hands the selected
// pair to the heart store, from where a level takes its two ball templates. One persistent
// instance.

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/render/texture.h"

namespace nimbrel {

class CharacterManager : public engine::Behaviour {
 public:
  using Pair = std::array<engine::Prefab, 2>;  // blue ball, pink ball

  static inline engine::Ref<CharacterManager> Instance;
  static constexpr int CHARACTER_COUNT = 8;  // offered in the store: ids 0 to 7
  static constexpr int PAIR_COUNT = 14;      // the tables' room: ids 0 to 13
  static constexpr const char* PAIR_ID_KEY = "PairID";
  static constexpr const char* SELECTED_PLAYER_KEY = "SelectedPlayerID";

  // Set in the scene: the pair of character id 0 … 13.
  Pair Pair1, Pair2, Pair3, Pair4, Pair5, Pair6, Pair7, Pair8, Pair9, Pair10, Pair11, Pair12, Pair13, Pair14;
  // Pair1 … Pair14 by id.
  static const std::array<Pair CharacterManager::*, PAIR_COUNT> PAIRS;
  // Set in the scene: two pictures per character, 2·id the blue ball and 2·id+1 the pink one.
  std::vector<engine::SpritePtr> characterSprites;
  engine::Prefab characterItemTemplate;  // one entry of the store's list; carries a CharacterItem

  // Filled on the first frame; always PAIR_COUNT long.
  std::vector<int> unlockPairIds;  // 1 = unlocked
  int selectedplayerId = 0;
  std::vector<int> price;

  // Unlocks the character when it is locked (storing "PairID"), selects it and applies it.
  void UnlockCharacter(int characterId);
  // The pair of character `Id` becomes the heart store's selected pair; other ids change
  // nothing.
  void AssignPlayer(int Id);
  // The tables are filled (the first frame has run).
  bool Ready() const { return unlockPairIds.size() == PAIR_COUNT && price.size() == PAIR_COUNT; }
  // The pair of `id`, or nullptr outside 0 … 13.
  const Pair* PairOf(int id) const;

  void Awake() override;
  void Start() override;
};

}  // namespace nimbrel
