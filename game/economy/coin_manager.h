#pragma once

// The heart store (the name is historical: it holds hearts, not coins), and the player's
// current look: the selected ball pair and line colour that a level starts with.

#include <array>

#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "game/economy/currency_store.h"

namespace Corbel {

class CoinManager : public nimbrel::CurrencyStore<CoinManager> {
 public:
  static constexpr const char* PPK_COINS = "CORBEL_COINS";

  // Element 0 is the blue ball's template, element 1 the pink one's. The scene fills both
  // with the default pair; the character store replaces them when the player picks one.
  std::array<engine::Prefab, 2> selectedPair;
  // The scene's default line colour, replaced when the colour store assigns the player's.
  engine::Color selectedColor = engine::Color::black();

  int Coins() const { return _coins; }

  void Awake() override;
  void Start() override;

  void AddCoins(int amount);
  // No balance check: the hint checks first.
  void RemoveCoins(int amount);
  // Reads the balance from the store again.
  void Reset();

 private:
  int _coins = 0;
};

}  // namespace Corbel
