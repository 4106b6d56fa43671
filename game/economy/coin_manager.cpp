#include "game/economy/coin_manager.h"

#include "engine/core/engine.h"
#include "engine/platform/prefs.h"

namespace Corbel {

void CoinManager::Awake() {
  if (!engine::ClaimSingleton(Instance, this)) return;
  Reset();
}

void CoinManager::Start() {
  // A duplicate is gone at the end of the frame; until then it leaves the store alone.
  if (Instance != this) return;
  Reset();
}

void CoinManager::AddCoins(int amount) {
  _coins += amount;
  Store();
}

void CoinManager::RemoveCoins(int amount) {
  _coins -= amount;
  Store();
}

void CoinManager::Reset() { _coins = engine::Prefs::GetInt(PPK_COINS, initialCoins); }

void CoinManager::Store() {
  engine::Prefs::SetInt(PPK_COINS, _coins);
  CoinsUpdated.Raise(_coins);
}

}  // namespace Corbel
