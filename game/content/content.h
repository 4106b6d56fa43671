#pragma once

// The game's templates, built in code: the default ball pair, the obstacle catalogue, the
// two particle effects, the hint picture, the material of drawn lines and the look of
// toasts.

#include <array>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/ui/toast.h"

namespace nimbrel::content {

// Art is drawn at this many pixels a world unit (the screen is 10 units high).
inline constexpr float kPixelsPerUnit = 200;

// Element 0 blue, element 1 pink, as the heart store keeps the selected pair.
std::array<engine::Prefab, 2> DefaultBallPair();
// Characters: the ball pairs of the store. The first kOfferedCharacters are offered; the
// pair tables have room for kCharacterPairs. The default pair is character 1's.
inline constexpr int kOfferedCharacters = 8;
inline constexpr int kCharacterPairs = 14;
std::array<engine::Prefab, 2> CharacterPair(int id);
// The store's pictures of the offered characters: blue ball, pink ball, character by character.
std::vector<engine::SpritePtr> CharacterPictures();
// Every obstacle template; a template's name is its id in the level records.
const std::vector<engine::Prefab>& ObstacleCatalogue();
engine::Prefab LossEffect();  // "explores": tinted by the lost ball's colour
engine::Prefab WinEffect();   // "winning"
engine::Prefab HintTemplate();
engine::Material LineMaterial();
engine::Color DefaultLineColor();
// Dark ink with the cream of the playing field for its words.
engine::ToastStyle ToastStyle();

}  // namespace nimbrel::content
