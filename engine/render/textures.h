#pragma once

// Pictures from the resources by path without extension ("Sprites/ball_pink" finds
// Sprites/ball_pink.png or .svg), decoded once and shared afterwards.
// A missing or unreadable picture gives an empty result and one error line.

#include <filesystem>
#include <string_view>

#include "engine/render/texture.h"

namespace engine {

class Textures {
 public:
  static TexturePtr Load(std::string_view path);
  // A sprite of the whole picture with its pivot at the centre.
  static SpritePtr LoadSprite(std::string_view path, float pixelsPerUnit = 100);
  // Any picture file, not cached.
  static TexturePtr LoadFile(const std::filesystem::path& file);
  static void ClearCache();
};

}  // namespace engine
