#include "game/economy/character_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "game/economy/coin_manager.h"
#include "game/levels/prefs_array_codec.h"

namespace nimbrel {

namespace {
constexpr std::array<int, CharacterManager::PAIR_COUNT> kPrices = {0,   200, 300, 400,  500,  600,  700,
                                                                   800, 900, 1000, 1100, 1200, 1300, 1400};
}  // namespace

const std::array<CharacterManager::Pair CharacterManager::*, CharacterManager::PAIR_COUNT> CharacterManager::PAIRS = {
    &CharacterManager::Pair1,  &CharacterManager::Pair2,  &CharacterManager::Pair3,  &CharacterManager::Pair4,
    &CharacterManager::Pair5,  &CharacterManager::Pair6,  &CharacterManager::Pair7,  &CharacterManager::Pair8,
    &CharacterManager::Pair9,  &CharacterManager::Pair10, &CharacterManager::Pair11, &CharacterManager::Pair12,
    &CharacterManager::Pair13, &CharacterManager::Pair14};

void CharacterManager::Awake() { engine::ClaimSingleton(Instance, this); }

void CharacterManager::Start() {
  if (Instance != this) return;
  price.assign(kPrices.begin(), kPrices.end());

  const bool stored = engine::Prefs::HasKey(PAIR_ID_KEY);
  unlockPairIds = PrefsArrayCodec::GetIntArray(PAIR_ID_KEY, 0, PAIR_COUNT);
  // A damaged block reads as empty (the codec logs it); every table here is indexed by id,
  // so whatever was read is padded with locked flags or cut to the table's length.
  const bool damaged = stored && unlockPairIds.empty();
  unlockPairIds.resize(PAIR_COUNT, 0);
  unlockPairIds[0] = unlockPairIds[1] = 1;

  selectedplayerId = engine::Prefs::GetInt(SELECTED_PLAYER_KEY, 1);
  // No table is read outside the offered ids: a value above them, or below 0, picks 0.
  if (selectedplayerId > CHARACTER_COUNT - 1 || selectedplayerId < 0) selectedplayerId = 0;
  // Only a bought character can have been selected, so a damaged block keeps at least that
  // one open.
  if (damaged) unlockPairIds[selectedplayerId] = 1;
  engine::Debug::Log("Selected character {}", selectedplayerId);
  AssignPlayer(selectedplayerId);
}

const CharacterManager::Pair* CharacterManager::PairOf(int id) const {
  return id >= 0 && id < PAIR_COUNT ? &(this->*PAIRS[id]) : nullptr;
}

void CharacterManager::AssignPlayer(int Id) {
  const Pair* pair = PairOf(Id);
  if (!pair) return;
  if (auto* hearts = Corbel::CoinManager::Instance.Get()) hearts->selectedPair = *pair;
}

void CharacterManager::UnlockCharacter(int characterId) {
  if (characterId < 0 || characterId >= PAIR_COUNT) {
    engine::Debug::LogError("UnlockCharacter: no character {}", characterId);
    return;
  }
  if (!Ready()) {
    engine::Debug::LogError("UnlockCharacter {} before the characters were read", characterId);
    return;
  }
  if (unlockPairIds[characterId] != 1) {
    unlockPairIds[characterId] = 1;
    PrefsArrayCodec::SetIntArray(PAIR_ID_KEY, unlockPairIds);
  }
  engine::Prefs::SetInt(SELECTED_PLAYER_KEY, characterId);
  selectedplayerId = characterId;
  AssignPlayer(characterId);
}

}  // namespace nimbrel
