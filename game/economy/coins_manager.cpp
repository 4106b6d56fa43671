#include "game/economy/coins_manager.h"

#include "engine/core/log.h"

namespace nimbrel {

void CoinsManager::Awake() {
  if (!ClaimInstance()) return;
  Coins = StoredBalance();
}

void CoinsManager::AddCoins(int amount) {
  engine::Debug::Log("AddCoins {}", amount);
  Change(Coins, amount);
}

void CoinsManager::MinusCoins(int amount) { Change(Coins, -static_cast<int64_t>(amount)); }

}  // namespace nimbrel
