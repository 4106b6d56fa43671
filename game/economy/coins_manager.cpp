#include "game/economy/coins_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/prefs.h"

namespace nimbrel {

void CoinsManager::Awake() {
  if (!engine::ClaimSingleton(Instance, this)) return;
  Coins = engine::Prefs::GetInt(PPK_COINS, initialCoins);
}

void CoinsManager::AddCoins(int amount) {
  engine::Debug::Log("AddCoins {}", amount);
  Coins += amount;
  Store();
}

void CoinsManager::MinusCoins(int amount) {
  Coins -= amount;
  Store();
}

void CoinsManager::Store() {
  engine::Prefs::SetInt(PPK_COINS, Coins);
  CoinsUpdated.Raise(Coins);
}

}  // namespace nimbrel
