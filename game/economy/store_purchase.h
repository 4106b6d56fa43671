#pragma once

// The payment of a purchase in the store.

namespace nimbrel {

// Takes `price` coins and returns true; with fewer coins than that it opens the
// coins-shortage dialog, takes nothing and returns false. A balance equal to the price is
// enough. Call it inside the Prefs::Batch that stores what was bought.
bool PayCoins(int price);

}  // namespace nimbrel
