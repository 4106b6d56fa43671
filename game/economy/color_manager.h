#pragma once

// Line colours: the colour every stroke is drawn in, bought with coins and picked in the
// store. Owns the colour table, the prices, the unlock flags ("IsColorUnlock") and the
// selection ("SelectedColorId"), and hands the selected colour to the heart store, from
// where line drawing takes it when a level starts. One persistent instance.

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/render/texture.h"

namespace nimbrel {

class ColorManager : public engine::Behaviour {
 public:
  static inline engine::Ref<ColorManager> Instance;
  static constexpr int COLOR_COUNT = 14;
  static constexpr const char* COLOR_UNLOCK_KEY = "IsColorUnlock";
  static constexpr const char* SELECTED_COLOR_KEY = "SelectedColorId";

  // Set in the scene.
  std::array<engine::Color, COLOR_COUNT> colors{};
  std::array<engine::SpritePtr, COLOR_COUNT> colorSprites;
  engine::Prefab colorItemTemplate;  // one entry of the store's list; carries a ColorItem

  // Filled on the first frame; always COLOR_COUNT long.
  std::vector<bool> isColorUnlock;
  int selectedColorId = 0;
  std::vector<int> price;

  // The tables are filled (the first frame has run).
  bool Ready() const { return isColorUnlock.size() == COLOR_COUNT && price.size() == COLOR_COUNT; }

  // Unlocks the colour when it is locked (storing "IsColorUnlock"), selects it and applies it.
  void SelectColor(int colorCodeId);
  // colors[colorId] becomes the heart store's selected line colour; other ids change nothing.
  void AssignColor(int colorId);

  void Awake() override;
  void Start() override;
};

}  // namespace nimbrel
