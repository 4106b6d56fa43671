#pragma once

// Resources by extension-less path under Assets/_NimbrelGame/Resources/: "Json/LevelsData"
// finds Json/LevelsData.json. The root is found next to the program, then in the source
// tree, and can be set. A missing resource is an empty result and one error line.

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
 public:
  static std::optional<std::string> LoadText(std::string_view path);
  // The file for `path` with the first of `extensions` that exists.
  static std::optional<std::filesystem::path> Find(std::string_view path,
                                                   std::initializer_list<std::string_view> extensions,
                                                   bool logMissing = true);
  static const std::filesystem::path& root();
  static void SetRoot(std::filesystem::path root);
  // Folder of the running program (used to find the resources next to it).
  static void SetProgramPath(std::filesystem::path argv0);
};

}  // namespace engine
