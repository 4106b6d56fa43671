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

  int initialCoins = 0;  // set in the scene; the balance before anything is stored
  int Coins = 0;

  void Awake() override;

  void AddCoins(int amount);
  // No balance check: callers test Coins first.
  void MinusCoins(int amount);

 private:
  void Store();
};

}  // namespace nimbrel
