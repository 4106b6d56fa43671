#pragma once

// The in-game screen. The controller uses only its hint button, which it hides when the
// player first presses the playing area.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace nimbrel {

class GameplayUIManager : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> btnHint;
};

}  // namespace nimbrel
