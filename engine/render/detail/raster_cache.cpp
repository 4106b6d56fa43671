#include "engine/render/detail/raster_cache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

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
  // The path as spelt, made whole: resolving links (a system call for each part of it, for
  // each picture of a launch) would only merge entries for spellings nobody uses.
  const std::string name = fs::absolute(source, ec).lexically_normal().string();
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

std::shared_ptr<const uint8_t> MapCachedRaster(const fs::path& source, std::span<const uint8_t> bytes, int width,
                                               int height) {
  const fs::path file = EntryFile(source, width, height);
  if (file.empty()) return nullptr;
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  const size_t length = sizeof(EntryHeader) + size;
  // A short or long entry (a write cut off some other way than ours) is not taken.
  if (fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) != length) {
    close(fd);
    return nullptr;
  }
  // An entry's time is when it was last used, for pruning; a day's precision is enough.
  constexpr time_t kDay = 24 * 60 * 60;
  if (time(nullptr) - st.st_mtime > kDay) futimens(fd, nullptr);
  void* mapped = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  close(fd);
  if (mapped == MAP_FAILED) return nullptr;
  const auto* base = static_cast<const uint8_t*>(mapped);
  EntryHeader h{};
  std::memcpy(&h, base, sizeof h);
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.width != static_cast<uint32_t>(width) ||
      h.height != static_cast<uint32_t>(height) || h.sourceHash != Fnv1a(bytes)) {
    munmap(mapped, length);
    return nullptr;
  }
  return std::shared_ptr<const uint8_t>(base + sizeof h, [mapped, length](const uint8_t*) { munmap(mapped, length); });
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
  if (ec) {
    fs::remove(temp, ec);
    return;
  }
  // The folder is measured at the first entry a run writes, and pruned then and whenever
  // what this run has written since would take it past the bound: a first launch writes a
  // hundred entries, and reading the folder for each would cost more than drawing them.
  static fs::path measured;
  static uintmax_t folderBytes = 0;
  folderBytes += sizeof h + rgba.size();
  if (measured != file.parent_path() || folderBytes > kRasterCacheBytes) {
    measured = file.parent_path();
    folderBytes = PruneRasterCache(measured, kRasterCacheBytes);
  }
}

uintmax_t PruneRasterCache(const fs::path& folder, uintmax_t maxBytes) {
  struct Entry {
    fs::file_time_type used;
    uintmax_t bytes;
    fs::path file;
  };
  std::vector<Entry> entries;
  uintmax_t total = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (e.path().extension() != ".rgba") continue;
    std::error_code entryError;
    const uintmax_t bytes = e.file_size(entryError);
    const fs::file_time_type used = e.last_write_time(entryError);
    if (entryError) continue;
    entries.push_back({used, bytes, e.path()});
    total += bytes;
  }
  if (total <= maxBytes) return total;
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
  for (const Entry& e : entries) {
    if (total <= maxBytes / 4 * 3) break;
    if (fs::remove(e.file, ec)) total -= e.bytes;
  }
  return total;
}

}  // namespace engine
