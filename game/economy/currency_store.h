#pragma once

// What the coin store and the heart store share: one persistent instance each, a balance
// kept under one preference key and written on every change, and a class-level event raised
// with the new balance. `Store` is the store itself and names its key in Store::PPK_COINS.

#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/platform/prefs.h"

namespace nimbrel {

// balance + amount, worked out in 64 bits. The stores set no bound of their own, but the
// preference store keeps an int: a change that would pass the int range stops at its end
// and logs one line naming `key`.
int ChangeBalance(std::string_view key, int balance, int64_t amount);

template <typename Store>
class CurrencyStore : public engine::Behaviour {
 public:
  static inline engine::Ref<Store> Instance;
  // Raised with the new balance after every change. Holds one do-nothing handler from the
  // start, so raising never needs an emptiness check.
  static inline engine::ClassEvent<int> CoinsUpdated;

  int initialCoins = 0;  // set in the scene; the balance before anything is stored

 protected:
  // Makes this the instance; a later copy destroys itself and gets false.
  bool ClaimInstance() { return engine::ClaimSingleton(Instance, static_cast<Store*>(this)); }

  int StoredBalance() const { return engine::Prefs::GetInt(Store::PPK_COINS, initialCoins); }

  void Change(int& balance, int64_t amount) {
    balance = ChangeBalance(Store::PPK_COINS, balance, amount);
    engine::Prefs::SetInt(Store::PPK_COINS, balance);
    CoinsUpdated.Raise(balance);
  }
};

}  // namespace nimbrel
