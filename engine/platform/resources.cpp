/*
 * Turns an extension-less path into a file under one root folder and reads it whole. LoadText goes
 * through Find, which refuses absolute paths and '..' before trying the extensions in order. The
 * root is searched for on first use, then kept until SetRoot or SetProgramPath changes it.
 */
#include "engine/platform/resources.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

namespace {
constexpr const char* kRelativeRoot = "Assets/_NimbrelGame/Resources";

std::filesystem::path& RootSlot() {
  static std::filesystem::path root;
  return root;
}
std::filesystem::path& ProgramDir() {
  static std::filesystem::path dir;
  return dir;
}

std::filesystem::path Discover() {
  std::error_code ec;
  std::filesystem::path exeDir = ProgramDir();
  if (exeDir.empty()) exeDir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  // With the program in /a/bin this tries /a/bin, /a and then /; the nearest folder holding the
  // resources wins.
  for (auto dir = exeDir; !dir.empty(); dir = dir.parent_path()) {
    if (std::filesystem::is_directory(dir / kRelativeRoot, ec)) return dir / kRelativeRoot;
    // The root is its own parent, so the walk would never end without this.
    if (dir == dir.root_path()) break;
  }
#ifdef NIMBREL_SOURCE_DIR
  return std::filesystem::path(NIMBREL_SOURCE_DIR) / kRelativeRoot;
#else
  return kRelativeRoot;
#endif
}

// Resource paths stay inside the root.
bool IsSafeRelative(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  // Whole parts are compared: 'a..b' passes, 'a/../b' does not.
  for (const auto& part : std::filesystem::path(path))
    if (part == "..") return false;
  return true;
}
}  // namespace

const std::filesystem::path& Resources::root() {
  if (RootSlot().empty()) RootSlot() = Discover();
  return RootSlot();
}

void Resources::SetRoot(std::filesystem::path r) { RootSlot() = std::move(r); }
void Resources::SetProgramPath(std::filesystem::path argv0) {
  std::error_code ec;
  auto abs = std::filesystem::absolute(argv0, ec);
  ProgramDir() = ec ? std::filesystem::path() : abs.parent_path();
  // Forgets the cached root, even one given to SetRoot, so the next root() searches from the new
  // folder.
  RootSlot().clear();
}

std::optional<std::filesystem::path> Resources::Find(std::string_view path,
                                                     std::initializer_list<std::string_view> extensions,
                                                     bool logMissing) {
  if (!IsSafeRelative(path)) {
    Debug::LogError("Resource path '{}' is not a path inside the resources", path);
    return std::nullopt;
  }
  std::error_code ec;
  for (std::string_view ext : extensions) {
    auto candidate = root() / (std::string(path) + std::string(ext));
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  if (logMissing) Debug::LogError("Resource not found: {} (under {})", path, root().string());
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  // The empty extension comes last, so a path that already names its extension still loads.
  auto file = Find(path, {".json", ".txt", ".bytes", ""});
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) {
    Debug::LogError("Cannot read resource {}", file->string());
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return std::move(ss).str();
}

}  // namespace engine
