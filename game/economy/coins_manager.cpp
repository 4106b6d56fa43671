#include "game/economy/coins_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/prefs.h"

namespace nimbrel {

void CoinsManager::Awake() {
  if (!engine::ClaimSingleton(Instance, this)) return;
  Coins = engine::Prefs::GetInt(PPK_COINS, initialCoins);
  if (const int owed = engine::Prefs::GetInt(PPK_OWED_COINS, 0); owed > 0) {
    engine::Debug::Log("Paying {} coins won before the last run ended", owed);
    PayOwedCoins(owed);
  }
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

void CoinsManager::OweCoins(int amount) {
  engine::Prefs::SetInt(PPK_OWED_COINS, engine::Prefs::GetInt(PPK_OWED_COINS, 0) + amount);
}

void CoinsManager::PayOwedCoins(int amount) {
  engine::Prefs::Batch batch;
  AddCoins(amount);
  const int left = engine::Prefs::GetInt(PPK_OWED_COINS, 0) - amount;
  if (left > 0) engine::Prefs::SetInt(PPK_OWED_COINS, left);
  else engine::Prefs::DeleteKey(PPK_OWED_COINS);
}

void CoinsManager::Store() {
  engine::Prefs::SetInt(PPK_COINS, Coins);
  CoinsUpdated.Raise(Coins);
}

}  // namespace nimbrel
