#pragma once

// The coin store: one persistent instance, balance kept under "Coins".

#include "game/economy/currency_store.h"

namespace nimbrel {

class CoinsManager : public CurrencyStore<CoinsManager> {
 public:
  static constexpr const char* PPK_COINS = "Coins";
  // Coins won but not yet added to the balance: a win stores them beside its solved mark,
  // and they are paid at the end of that frame, or at the next start after a crash.
  static constexpr const char* PPK_OWED_COINS = "OwedCoins";

  int Coins = 0;

  void Awake() override;

  void AddCoins(int amount);
  // No balance check: callers test Coins first.
  void MinusCoins(int amount);

  // Records `amount` more coins owed. Call it in the Prefs::Batch that stores what earned
  // them, so that the two reach the store together.
  static void OweCoins(int amount);
  // Adds `amount` owed coins to the balance; the balance and what is still owed change in
  // one transaction, so a crash can neither lose the coins nor pay them twice.
  void PayOwedCoins(int amount);
};

}  // namespace nimbrel
