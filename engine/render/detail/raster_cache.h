#pragma once

// SVG pictures as drawn, kept between runs as raw RGBA in a cache folder, so a launch reads
// its full-screen backgrounds instead of rasterising them again (about 0.1 s each). An
// entry is named after the picture's path and size, so a changed picture replaces its own
// entry; it holds a hash of the SVG's bytes and is taken only when they still match.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace engine {

// $NIMBREL_CACHE_DIR, else $XDG_CACHE_HOME/nimbrel, else ~/.cache/nimbrel; empty (no cache)
// when none is known.
std::filesystem::path RasterCacheFolder();

// The pixels kept for `source` at width × height, made from exactly `bytes`.
bool ReadCachedRaster(const std::filesystem::path& source, std::span<const uint8_t> bytes, int width, int height,
                      std::vector<uint8_t>& rgba);
// Keeps them; a cache that cannot be written is skipped without a word.
void WriteCachedRaster(const std::filesystem::path& source, std::span<const uint8_t> bytes, int width, int height,
                       std::span<const uint8_t> rgba);

}  // namespace engine
