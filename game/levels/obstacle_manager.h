#pragma once

// The obstacle catalogue: templates whose names are the ids that level records use.

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/prefab.h"

namespace nimbrel {

class ObstacleManager : public engine::Behaviour {
 public:
  // Set in the scene.
  std::vector<engine::Prefab> obstacles;

  // The first template named exactly `id` (no trimming), or nullptr.
  const engine::Prefab* Find(std::string_view id) const;
};

// Carried by some templates for the designer's benefit; no game behaviour reads it.
class ObstacleId : public engine::Component {
 public:
  int id = 0;
  bool isDeadObstacle = false;
};

}  // namespace nimbrel
