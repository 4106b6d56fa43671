#pragma once

// SVG pictures as drawn, kept between runs as raw RGBA in a cache folder, so a launch reads
// its full-screen backgrounds instead of rasterising them again (about 0.1 s each). An
// entry is named after the picture's path and size, so a changed picture replaces its own
// entry; it holds a hash of the SVG's bytes and is taken only when they still match.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace engine {

// $NIMBREL_CACHE_DIR, else $XDG_CACHE_HOME/nimbrel, else ~/.cache/nimbrel; empty (no cache)
// when none is known.
std::filesystem::path RasterCacheFolder();

// The pixels kept for `source` at width × height, made from exactly `bytes`: the entry's
// file mapped read-only (a full-screen picture is 8 MB, which reading would copy and fault
// in page by page), held until the last owner lets go; null when there is none.
std::shared_ptr<const uint8_t> MapCachedRaster(const std::filesystem::path& source, std::span<const uint8_t> bytes,
                                               int width, int height);
// Keeps them; a cache that cannot be written is skipped without a word. The folder is kept
// under kRasterCacheBytes: past it, the entries used longest ago go.
void WriteCachedRaster(const std::filesystem::path& source, std::span<const uint8_t> bytes, int width, int height,
                       std::span<const uint8_t> rgba);

// A game's own pictures take a few tens of MB; every path a picture was drawn from (each
// install, each test's folder) has entries of its own.
inline constexpr uintmax_t kRasterCacheBytes = 128ull << 20;
// Removes the entries of `folder` used longest ago until what is left takes no more than
// three quarters of `maxBytes`, when it takes more than `maxBytes`; gives what is left.
uintmax_t PruneRasterCache(const std::filesystem::path& folder, uintmax_t maxBytes);

}  // namespace engine
