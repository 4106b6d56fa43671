#pragma once

// The store's character page: builds one entry per offered character and turns a click
// into a purchase followed by a selection, or into a selection alone.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace nimbrel {

class CharacterItem;

class CharacterSelection : public engine::Behaviour {
 public:
  std::vector<engine::Ref<CharacterItem>> characterItems;  // by id, once built
  engine::Ref<engine::GameObject> charactersPanel;         // set in the scene

  // Shows every entry's state from the manager's flags and selection.
  void LoadDefaultCharacter();
  // A click on entry `characterId`.
  void UnlockCharacter(int characterId);

  void Start() override;
};

}  // namespace nimbrel
