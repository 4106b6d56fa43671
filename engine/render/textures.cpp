/*
 * Finds pictures by resource path, decodes them and shares the results through two process-wide
 * caches, one for textures and one for sprites built on them. A sprite request goes through the
 * texture cache, so sprites of one path at different scales share their pixels.
 */
#include "engine/render/textures.h"

#include <map>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/resources.h"

namespace engine {

namespace {
std::map<std::string, TexturePtr, std::less<>>& TextureCache() {
  static std::map<std::string, TexturePtr, std::less<>> cache;
  return cache;
}
// The scale is part of the key because it is stored in the sprite and sets its size.
std::map<std::pair<std::string, float>, SpritePtr>& SpriteCache() {
  static std::map<std::pair<std::string, float>, SpritePtr> cache;
  return cache;
}
}  // namespace

TexturePtr Textures::LoadFile(const std::filesystem::path& file) {
  auto tex = std::make_shared<Texture2D>(1, 1, TextureFormat::RGBA32);
  return tex->LoadImageFile(file) ? tex : nullptr;
}

TexturePtr Textures::Load(std::string_view path) {
  auto& cache = TextureCache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto file = Resources::Find(path, {".png", ".svg"});
  if (!file) return nullptr;
  TexturePtr tex = LoadFile(*file);
  // Failures are not remembered, so a later call tries the file again.
  if (tex) cache.emplace(std::string(path), tex);
  return tex;
}

SpritePtr Textures::LoadSprite(std::string_view path, float pixelsPerUnit) {
  auto key = std::make_pair(std::string(path), pixelsPerUnit);
  auto& cache = SpriteCache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  TexturePtr tex = Load(path);
  if (!tex) return nullptr;
  SpritePtr sprite = Sprite::Create(tex, {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())},
                                    {0.5f, 0.5f}, pixelsPerUnit);
  if (sprite) cache.emplace(std::move(key), sprite);
  return sprite;
}

// Pictures still held elsewhere stay alive; later loads decode new ones.
void Textures::ClearCache() {
  TextureCache().clear();
  SpriteCache().clear();
}

}  // namespace engine
