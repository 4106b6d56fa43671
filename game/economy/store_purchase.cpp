#include "game/economy/store_purchase.h"

#include "engine/core/log.h"
#include "game/economy/coins_manager.h"

namespace nimbrel {

bool PayCoins(int price) {
  CoinsManager* coins = CoinsManager::Instance.Get();
  if (!coins) {
    engine::Debug::LogError("No coin store: nothing can be bought");
    return false;
  }
  if (coins->Coins < price) {
    // FIXME: open the coins-shortage dialog once the dialog manager is in.
    return false;
  }
  coins->MinusCoins(price);
  return true;
}

}  // namespace nimbrel
