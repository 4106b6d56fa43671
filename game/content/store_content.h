#pragma once

// The store's content: the line colours with their swatches, and the entry templates of
// the character and colour lists.

#include <array>

#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/render/texture.h"

namespace nimbrel::content {

inline constexpr int kLineColors = 14;
// Colour 0 is the free one every player starts with. All are far apart from each other and
// from the cream playing field; the palest rely on the stroke's outline.
const std::array<engine::Color, kLineColors>& LineColors();
std::array<engine::SpritePtr, kLineColors> LineColorSwatches();

// Entries of the store's lists, sized for their pages' grids.
inline constexpr engine::Vector2 kCharacterEntrySize{470, 330};
inline constexpr engine::Vector2 kColorEntrySize{300, 250};
engine::Prefab CharacterItemTemplate();
engine::Prefab ColorItemTemplate();

}  // namespace nimbrel::content
