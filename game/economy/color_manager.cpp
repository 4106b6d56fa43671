#include "game/economy/color_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "game/economy/coin_manager.h"
#include "game/levels/prefs_array_codec.h"

namespace nimbrel {

namespace {
constexpr std::array<int, ColorManager::COLOR_COUNT> kPrices = {0, 20, 20, 20, 50, 50, 50, 50, 80, 80, 80, 80, 100, 100};
}  // namespace

void ColorManager::Awake() { engine::ClaimSingleton(Instance, this); }

void ColorManager::Start() {
  if (Instance != this) return;
  price.assign(kPrices.begin(), kPrices.end());

  const bool stored = engine::Prefs::HasKey(COLOR_UNLOCK_KEY);
  isColorUnlock = PrefsArrayCodec::GetBoolArray(COLOR_UNLOCK_KEY, false, COLOR_COUNT);
  // A damaged block reads as empty (the codec logs it); the tables are indexed by id, so
  // whatever was read is padded with locked flags or cut to the table's length.
  const bool damaged = stored && isColorUnlock.empty();
  isColorUnlock.resize(COLOR_COUNT, false);
  isColorUnlock[0] = true;

  selectedColorId = engine::Prefs::GetInt(SELECTED_COLOR_KEY, 0);
  // No table is read outside the ids: a value above them, or below 0, picks 0.
  if (selectedColorId > COLOR_COUNT - 1 || selectedColorId < 0) selectedColorId = 0;
  // Only a bought colour can have been selected, so a damaged block keeps that one open.
  if (damaged) isColorUnlock[selectedColorId] = true;
  AssignColor(selectedColorId);
}

void ColorManager::AssignColor(int colorId) {
  if (colorId < 0 || colorId >= COLOR_COUNT) return;
  if (auto* hearts = Corbel::CoinManager::Instance.Get()) hearts->selectedColor = colors[colorId];
}

void ColorManager::SelectColor(int colorCodeId) {
  if (colorCodeId < 0 || colorCodeId >= COLOR_COUNT) {
    engine::Debug::LogError("SelectColor: no colour {}", colorCodeId);
    return;
  }
  if (!Ready()) {
    engine::Debug::LogError("SelectColor {} before the colours were read", colorCodeId);
    return;
  }
  if (!isColorUnlock[colorCodeId]) {
    isColorUnlock[colorCodeId] = true;
    PrefsArrayCodec::SetBoolArray(COLOR_UNLOCK_KEY, isColorUnlock);
  }
  engine::Prefs::SetInt(SELECTED_COLOR_KEY, colorCodeId);
  selectedColorId = colorCodeId;
  AssignColor(colorCodeId);
}

}  // namespace nimbrel
