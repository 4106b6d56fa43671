/*
 * Builds a resources tree, mostly links into the source tree, on first request and deletes it at
 * normal process exit.
 */
#include "bench/bench_level.h"

#include <unistd.h>

#include <string>
#include <system_error>

namespace nimbrel::bench {

namespace {
namespace fs = std::filesystem;
const fs::path kSource = NIMBREL_BENCH_SOURCE_DIR;

struct MadeRoot {
  fs::path path;
  MadeRoot() {
    const fs::path game = kSource / "Assets/_NimbrelGame/Resources";
    path = fs::temp_directory_path() / ("nimbrel-bench-resources-" + std::to_string(getpid()));
    // A killed run leaves its tree behind, and under a reused process id create_symlink would
    // throw on the old entries.
    fs::remove_all(path);
    fs::create_directories(path / "Json");
    for (const auto& entry : fs::directory_iterator(game))
      if (entry.path().filename() != "Json") fs::create_symlink(entry.path(), path / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(game / "Json"))
      if (entry.path().filename() != "LevelsData.json")
        fs::create_symlink(entry.path(), path / "Json" / entry.path().filename());
    fs::copy_file(kSource / "bench/data/level07.json", path / "Json/LevelsData.json");
  }
  ~MadeRoot() {
    std::error_code ec;
    // Removes the links, not the game files they point to; with ec, a failure does not throw.
    fs::remove_all(path, ec);
  }
};
}  // namespace

const fs::path& BenchResources() {
  static const MadeRoot root;
  return root.path;
}

}  // namespace nimbrel::bench
