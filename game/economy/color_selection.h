#pragma once

// The store's line-colour page: builds one entry per colour and turns a click into a
// purchase followed by a selection, or into a selection alone.

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/economy/color_manager.h"

namespace engine {
class GameObject;
}

namespace nimbrel {

class ColorItem;

class ColorSelection : public engine::Behaviour {
 public:
  std::array<engine::Color, ColorManager::COLOR_COUNT> colors{};  // handed to the entries; set in the scene
  std::vector<engine::Ref<ColorItem>> colorItems;                 // by id, once built
  engine::Ref<engine::GameObject> colorsPanel;                    // set in the scene

  // Shows every entry's state from the manager's flags and selection.
  void LoadColor();
  // A click on entry `colorCodeId`.
  void SelectColor(int colorCodeId);

  void Start() override;
};

}  // namespace nimbrel
