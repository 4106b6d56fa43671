#include "game/economy/coin_manager.h"

namespace Corbel {

void CoinManager::Awake() {
  if (!ClaimInstance()) return;
  Reset();
}

void CoinManager::Start() {
  // A duplicate is gone at the end of the frame; it leaves the store alone meanwhile.
  if (Instance != this) return;
  Reset();
}

void CoinManager::AddCoins(int amount) { Change(_coins, amount); }

void CoinManager::RemoveCoins(int amount) { Change(_coins, -static_cast<int64_t>(amount)); }

void CoinManager::Reset() { _coins = StoredBalance(); }

}  // namespace Corbel
