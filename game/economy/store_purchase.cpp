/*
 * Takes the price from the coin balance only when the balance covers it; without a coin store the
 * purchase is refused with a logged error and no dialog.
 */
#include "game/economy/store_purchase.h"

#include "engine/core/log.h"
#include "game/economy/coins_manager.h"
#include "game/screens/ui_manager.h"

namespace nimbrel {

bool PayCoins(int price) {
  CoinsManager* coins = CoinsManager::Instance.Get();
  if (!coins) {
    engine::Debug::LogError("No coin store: nothing can be bought");
    return false;
  }
  if (coins->Coins < price) {
    if (UIManager* ui = UIManager::Instance.Get()) ui->ShowDialog(UIManager::DIALOG::COINS_SHORTAGE);
    return false;
  }
  coins->MinusCoins(price);
  return true;
}

}  // namespace nimbrel
