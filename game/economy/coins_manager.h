#pragma once

// The coin store: one persistent instance, balance kept under "Coins".

#include "game/economy/currency_store.h"

namespace nimbrel {

class CoinsManager : public CurrencyStore<CoinsManager> {
 public:
  static constexpr const char* PPK_COINS = "Coins";

  int Coins = 0;

  void Awake() override;

  void AddCoins(int amount);
  // No balance check: callers test Coins first.
  void MinusCoins(int amount);
};

}  // namespace nimbrel
