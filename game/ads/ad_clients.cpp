#include "game/ads/ad_clients.h"

#include <string>

#include "engine/platform/prefs.h"

namespace Tolva::Common {

void RewardVideoAdClientBase::RaiseRewarded(std::string_view type, float amount) {
  // The event starts out with a handler of its own, so only a cleared event skips the store.
  if (onAdRewarded_.count() == 0) return;
  float used = engine::Prefs::GetFloat(R_AMOUNT_KEY, -1);
  if (used == -1) {
    engine::Prefs::SetFloat(R_AMOUNT_KEY, amount);
    used = amount;
  }
  onAdRewarded_.Raise(*this, Reward{std::string(type), static_cast<double>(used)});
}

}  // namespace Tolva::Common
