/*
 * Claims the shared Instance on waking, through which the switch is read.
 */
#include "game/support/premium_features_manager.h"

#include "engine/core/engine.h"

namespace nimbrel {

void PremiumFeaturesManager::Awake() { engine::ClaimSingleton(Instance, this); }

}  // namespace nimbrel
