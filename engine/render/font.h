#pragma once

// Text for the UI: a TrueType face at any pixel size. The default face is
// found through fontconfig as one that covers both Latin and Chinese. Rendered strings are
// kept as textures for a while, so drawing the same label every frame costs one copy.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// The face for Latin and Chinese text: the one found last time, while its file is as it was
// then (remembered in the cache folder; fontconfig's start, its configuration parsed and
// its caches read, is a good part of a launch), else the one fontconfig finds, remembered.
bool FindDefaultFace(std::filesystem::path& file, int& faceIndex);

class Font {
 public:
  // The face for Latin and Chinese text, opened once; nullptr (and one error line) when the
  // system has none.
  static Font* Default();
  // A face from a file (.ttf, .otf; a .ttc with the face index). nullptr when unreadable.
  static std::unique_ptr<Font> Open(const std::filesystem::path& file, int faceIndex = 0);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::filesystem::path& file() const { return file_; }
  bool HasGlyph(char32_t codePoint);

  // Width and height in pixels of one line of UTF-8 text.
  Vector2 Measure(std::string_view utf8, int pixelSize);
  int LineHeight(int pixelSize);
  // Draws one line into the current render target, its top-left corner at `topLeft`
  // (pixels, origin top left), `scale` times the size it was rasterised at. Returns the
  // size drawn.
  Vector2 Draw(std::string_view utf8, int pixelSize, Color color, Vector2 topLeft, float scale = 1);

 private:
  Font(std::filesystem::path file, int faceIndex);
  struct Faces;
  struct Cached;
  Cached* Rasterise(std::string_view utf8, int pixelSize);

  std::filesystem::path file_;
  std::unique_ptr<Faces> faces_;  // the face opened at each size asked for
  std::vector<std::unique_ptr<Cached>> cache_;
  uint64_t useClock_ = 0;
};

}  // namespace engine
