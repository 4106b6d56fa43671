#pragma once

// The coin store: one persistent instance, balance kept under "Coins".

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace nimbrel {

class CoinsManager : public engine::Behaviour {
 public:
  static inline engine::Ref<CoinsManager> Instance;
  // Raised with the new balance after every change. Holds one do-nothing handler from the
  // start, so raising never needs an emptiness check.
  static inline engine::ClassEvent<int> CoinsUpdated;

  static constexpr const char* PPK_COINS = "Coins";
  // Coins won but not yet added to the balance: a win stores them beside its solved mark,
  // and they are paid at the end of that frame, or at the next start after a crash.
  static constexpr const char* PPK_OWED_COINS = "OwedCoins";

  int initialCoins = 0;  // set in the scene; the balance before anything is stored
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

 private:
  void Store();
};

}  // namespace nimbrel
