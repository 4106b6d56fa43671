// The backends stay behind the engine: its public headers (everything outside a detail/
// folder) and the game name no header or type of SDL, its image, text and mixer libraries,
// fontconfig, Box2D or SQLite. The build only enforces this for SDL, whose headers are off
// the default include path, so the sources are read.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = NIMBREL_SOURCE_DIR;

// Public headers of the sealed engine modules, and every source of the game, the program and
// its tools.
std::vector<fs::path> OutsideTheBackends() {
  std::vector<fs::path> files;
  for (const char* module : {"anim", "audio", "core", "input", "physics", "platform", "render", "ui"})
    for (const auto& e : fs::recursive_directory_iterator(kSource / "engine" / module)) {
      const bool internal = e.path().string().find("/detail/") != std::string::npos;
      if (e.is_regular_file() && e.path().extension() == ".h" && !internal) files.push_back(e.path());
    }
  for (const char* dir : {"game", "app", "tools"})
    for (const auto& e : fs::recursive_directory_iterator(kSource / dir))
      if (e.is_regular_file() && (e.path().extension() == ".h" || e.path().extension() == ".cpp"))
        files.push_back(e.path());
  return files;
}

TEST(SealedBackendsTest, NoBackendHeaderOrTypeOutsideTheEngineInternals) {
  struct Rule {
    const char* what;
    std::regex pattern;
  };
  const Rule rules[] = {
      {"a backend header", std::regex(R"(#\s*include\s*<(SDL|box2d/|sqlite3|fontconfig/))")},
      {"a backend type", std::regex(R"(\b(SDL_[A-Za-z]\w*|b2[A-Z]\w*|sqlite3\w*|Mix_\w+|TTF_\w+|IMG_\w+|Fc[A-Z]\w*))")},
  };
  const std::vector<fs::path> files = OutsideTheBackends();
  ASSERT_GT(files.size(), 50u);
  for (const fs::path& file : files) {
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    for (const Rule& rule : rules) {
      std::smatch found;
      if (!std::regex_search(text, found, rule.pattern)) continue;
      const auto line = std::count(text.begin(), found[0].first, '\n') + 1;
      ADD_FAILURE() << fs::relative(file, kSource).string() << ":" << line << " names " << rule.what << ": "
                    << found.str();
    }
  }
}

}  // namespace
