#include "engine/render/detail/raster_cache.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include <fmt/format.h>


namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'N', 'B', 'R', 'G', 'B', 'A', '0', '1'};

struct EntryHeader {
  char magic[8];
  uint32_t width, height;
  uint64_t sourceHash;
};

uint64_t Fnv1a(std::span<const uint8_t> bytes) {
  uint64_t h = 14695981039346656037ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

fs::path EntryFile(const fs::path& source, int width, int height) {
  const fs::path folder = RasterCacheFolder();
  if (folder.empty()) return {};
  std::error_code ec;
  const std::string name = fs::weakly_canonical(source, ec).string();
  const auto* p = reinterpret_cast<const uint8_t*>(name.data());
  return folder / "pictures" / fmt::format("{:016x}-{}x{}.rgba", Fnv1a({p, name.size()}), width, height);
}

}  // namespace

fs::path RasterCacheFolder() {
  if (const char* own = std::getenv("NIMBREL_CACHE_DIR"); own && *own) return own;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return fs::path(xdg) / "nimbrel";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache/nimbrel";
  return {};
}

bool ReadCachedRaster(const fs::path& source, std::span<const uint8_t> bytes, int width, int height,
                      std::vector<uint8_t>& rgba) {
  const fs::path file = EntryFile(source, width, height);
  if (file.empty()) return false;
  std::ifstream in(file, std::ios::binary);
  EntryHeader h{};
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return false;
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.width != static_cast<uint32_t>(width) ||
      h.height != static_cast<uint32_t>(height) || h.sourceHash != Fnv1a(bytes))
    return false;
  const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  rgba.resize(size);
  // A short entry (a write cut off some other way than ours) is not taken.
  if (!in.read(reinterpret_cast<char*>(rgba.data()), static_cast<std::streamsize>(size)) || in.peek() != EOF) {
    rgba.clear();
    return false;
  }
  return true;
}

void WriteCachedRaster(const fs::path& source, std::span<const uint8_t> bytes, int width, int height,
                       std::span<const uint8_t> rgba) {
  const fs::path file = EntryFile(source, width, height);
  if (file.empty() || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) return;
  EntryHeader h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.width = static_cast<uint32_t>(width);
  h.height = static_cast<uint32_t>(height);
  h.sourceHash = Fnv1a(bytes);
  // Written through a temporary file of this process's own, renamed into place: runs side
  // by side (tests) never read half an entry, nor write into each other's.
  fs::path temp = file;
  temp += fmt::format(".{}.tmp", static_cast<long>(getpid()));
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(rgba.data()), static_cast<std::streamsize>(rgba.size()));
    out.flush();
    if (!out) {
      out.close();
      fs::remove(temp, ec);
      return;
    }
  }
  fs::rename(temp, file, ec);
  if (ec) fs::remove(temp, ec);
}

}  // namespace engine
