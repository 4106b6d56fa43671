/*
 * Keeps the coin balance and settles coins still owed from an earlier run. Awake loads the balance
 * before paying, because PayOwedCoins adds to it and stores the sum.
 */
#include "game/economy/coins_manager.h"

#include "engine/core/log.h"

namespace nimbrel {

void CoinsManager::Awake() {
  if (!ClaimInstance()) return;
  Coins = StoredBalance();
  if (const int owed = engine::Prefs::GetInt(PPK_OWED_COINS, 0); owed > 0) {
    engine::Debug::Log("Paying {} coins won before the last run ended", owed);
    PayOwedCoins(owed);
  }
}

void CoinsManager::AddCoins(int amount) {
  engine::Debug::Log("AddCoins {}", amount);
  Change(Coins, amount);
}

// Widened before negating, since the lowest int has no positive counterpart.
void CoinsManager::MinusCoins(int amount) { Change(Coins, -static_cast<int64_t>(amount)); }

void CoinsManager::OweCoins(int amount) {
  engine::Prefs::SetInt(PPK_OWED_COINS, ChangeBalance(PPK_OWED_COINS, engine::Prefs::GetInt(PPK_OWED_COINS, 0), amount));
}

void CoinsManager::PayOwedCoins(int amount) {
  engine::Prefs::Batch batch;
  AddCoins(amount);
  // With 50 owed and 30 paid, 20 stay recorded; at zero or below the key is removed.
  const int64_t left = static_cast<int64_t>(engine::Prefs::GetInt(PPK_OWED_COINS, 0)) - amount;
  if (left > 0) engine::Prefs::SetInt(PPK_OWED_COINS, static_cast<int>(left));
  else engine::Prefs::DeleteKey(PPK_OWED_COINS);
}

}  // namespace nimbrel
