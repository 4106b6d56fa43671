/*
 * Finds templates by linear scan; the pointer aims into `obstacles`, so changing that vector can
 * invalidate it.
 */
#include "game/levels/obstacle_manager.h"

namespace nimbrel {

const engine::Prefab* ObstacleManager::Find(std::string_view id) const {
  for (const engine::Prefab& p : obstacles)
    if (p.name == id) return &p;
  return nullptr;
}

}  // namespace nimbrel
