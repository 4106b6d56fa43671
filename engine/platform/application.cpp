/*
 * Serves process-level needs from static state: where data is stored, which language applies and
 * whether a quit was asked for. Overrides set by the caller are consulted before the environment
 * or SDL. Quit requests arrive from Quit() or from a signal handler and are merely recorded, for
 * quitRequested() to report when polled. Data file access first checks the name, then resolves the
 * folder, and writes end in WriteFileAtomically, which replaces the target only once the new
 * contents are written.
 */
#include "engine/platform/application.h"

#include <fcntl.h>
#include <unistd.h>

#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sstream>
#include <system_error>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// A function-local static is built on first use, so this works even when called during another
// file's static initialization.
std::filesystem::path& DataFolderOverride() {
  static std::filesystem::path p;
  return p;
}
std::string& LanguageOverride() {
  static std::string tag;
  return tag;
}
bool quitFlag = false;
// A signal handler may interrupt any instruction, so it only stores into this type, which the
// language permits there; logging or allocating in the handler would not be.
volatile std::sig_atomic_t quitSignalNumber = 0;

void OnQuitSignal(int signal) { quitSignalNumber = signal; }

std::filesystem::path DefaultDataFolder() {
  // A variable that is set but empty counts as unset and falls through to the next choice.
  if (const char* d = std::getenv("NIMBREL_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "nimbrel";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/nimbrel";
  return std::filesystem::temp_directory_path() / "nimbrel";
}

// Keeps data file access directly inside the data folder: "../save" fails on its slash, while
// "a..b" is an ordinary name and passes.
bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}
}  // namespace

const std::filesystem::path& Application::persistentDataPath() {
  static std::filesystem::path resolved;
  // Resolved again on every call, so a new override or environment value takes effect at once.
  // References returned earlier name this same object and change with it; copy the path to keep
  // it.
  resolved = DataFolderOverride().empty() ? DefaultDataFolder() : DataFolderOverride();
  std::error_code ec;
  std::filesystem::create_directories(resolved, ec);
  if (ec) Debug::LogError("Cannot create the data folder {}: {}", resolved.string(), ec.message());
  return resolved;
}

void Application::SetDataFolder(std::filesystem::path folder) { DataFolderOverride() = std::move(folder); }

RuntimePlatform Application::platform() {
#ifdef __ANDROID__
  return RuntimePlatform::Android;
#else
  return RuntimePlatform::LinuxPlayer;
#endif
}

bool Application::isMobilePlatform() { return platform() == RuntimePlatform::Android; }

SystemLanguage Application::LanguageOfTag(std::string_view tag) {
  // Subtags split at '-' or '_'; an encoding or a modifier ("zh_TW.UTF-8@euro") ends the tag.
  tag = tag.substr(0, tag.find_first_of(".@"));
  std::vector<std::string> parts;
  // The `<=` makes an empty tag yield one empty part, so parts[0] below always exists. "zh_TW"
  // gives "zh" and "tw".
  for (size_t start = 0; start <= tag.size();) {
    const size_t end = std::min(tag.find_first_of("-_", start), tag.size());
    std::string part(tag.substr(start, end - start));
    for (char& c : part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    parts.push_back(std::move(part));
    start = end + 1;
  }
  if (parts[0] == "en") return SystemLanguage::English;
  if (parts[0] != "zh") return SystemLanguage::Unknown;
  SystemLanguage region = SystemLanguage::Chinese;
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    // A script returns at once, while a region is only remembered, so "zh-HK-Hans" is Simplified
    // although "hk" came first.
    if (p == "hant") return SystemLanguage::ChineseTraditional;
    if (p == "hans") return SystemLanguage::ChineseSimplified;
    // The first two-letter part decides the region and later ones are ignored; any region besides
    // tw, hk and mo means Simplified.
    if (p.size() == 2 && region == SystemLanguage::Chinese)
      region = p == "tw" || p == "hk" || p == "mo" ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
  }
  return region;
}

void Application::SetLanguage(std::string tag) { LanguageOverride() = std::move(tag); }

SystemLanguage Application::systemLanguage() {
  if (!LanguageOverride().empty()) return LanguageOfTag(LanguageOverride());
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return SystemLanguage::Unknown;
  SystemLanguage result = SystemLanguage::Unknown;
  if (locales[0].language) {
    // Copied into a string of our own before the locale array is freed.
    std::string tag = locales[0].language;
    if (locales[0].country) tag = tag + "-" + locales[0].country;
    result = LanguageOfTag(tag);
  }
  SDL_free(locales);
  return result;
}

// Subtracts the process's start, counted in ticks since boot, from the time since boot. With 100
// ticks a second, a start at tick 5000 is 50 s; at 51.2 s since boot the result is 1200.
double Application::MillisecondsSinceStart() {
  std::ifstream in("/proc/self/stat");
  const std::string stat{std::istreambuf_iterator<char>(in), {}};
  // The start time is the 22nd field, the 20th after the command name, which sits in
  // parentheses and may hold spaces.
  const size_t close = stat.rfind(')');
  // The last ')' is searched for because the command name may itself contain parentheses.
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  // Skips fields 3 to 21, leaving the stream just before field 22.
  for (int i = 0; i < 19 && fields >> field; ++i) {}
  unsigned long long ticks = 0;
  timespec now{};
  const long hz = sysconf(_SC_CLK_TCK);
  // CLOCK_BOOTTIME also counts time spent suspended, as the kernel's start time does; a monotonic
  // clock would give too small a result after a sleep.
  if (!(fields >> ticks) || hz <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  return (static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9 - static_cast<double>(ticks) / hz) * 1000.0;
}

void Application::Quit() { quitFlag = true; }
bool Application::quitRequested() { return quitFlag || quitSignalNumber != 0; }
// Clears only the record. A signal that already fired has lost its handler and needs StopOnSignals
// again to be caught.
void Application::ClearQuitRequest() {
  quitFlag = false;
  quitSignalNumber = 0;
}

void Application::StopOnSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND: should the game not stop, the next signal ends it the default way.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int signal : {SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
}

int Application::quitSignal() { return quitSignalNumber; }

bool Application::ShowErrorBox(const std::string& text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Nimbrel", text.c_str(), nullptr) == 0;
}

void Application::NotifyPause(bool paused) {
  // Without a current engine there is nobody to notify and the call does nothing.
  if (Engine* e = Engine::Current()) e->BroadcastApplicationPause(paused);
}

void Application::NotifyQuit() {
  if (Engine* e = Engine::Current()) e->BroadcastApplicationQuit();
}

std::optional<std::string> Application::ReadDataFile(std::string_view fileName) {
  if (!IsPlainFileName(fileName)) {
    Debug::LogError("Refusing to read '{}': not a plain file name", fileName);
    return std::nullopt;
  }
  std::ifstream in(persistentDataPath() / std::string(fileName), std::ios::binary);
  // A file that cannot be opened gives nullopt, whereas an existing empty file gives an empty
  // string.
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return std::move(ss).str();
}

bool Application::WriteDataFile(std::string_view fileName, std::string_view bytes) {
  if (!IsPlainFileName(fileName)) {
    Debug::LogError("Refusing to write '{}': not a plain file name", fileName);
    return false;
  }
  std::string error;
  if (!WriteFileAtomically(persistentDataPath() / std::string(fileName), bytes, &error)) {
    Debug::LogError("{}", error);
    return false;
  }
  return true;
}

namespace {
// fsync of a file or a folder by path; the error's text, or empty.
std::string SyncPath(const std::filesystem::path& path, bool folder) {
  const int fd = ::open(path.c_str(), folder ? O_RDONLY | O_DIRECTORY : O_RDONLY);
  if (fd < 0) return std::strerror(errno);
  const int rc = ::fsync(fd);
  // Saved because close may overwrite errno.
  const int saved = errno;
  ::close(fd);
  return rc == 0 ? std::string() : std::strerror(saved);
}
}  // namespace

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string* error,
                         bool durable) {
  auto temp = target;
  // The temporary file sits beside the target ("save.dat.tmp" for "save.dat"), since a rename
  // cannot cross file systems.
  temp += ".tmp";
  // Every failure up to the rename ends here: the temporary file is removed and the old target
  // stays untouched.
  auto fail = [&](const std::string& why) {
    if (error) *error = "Cannot write " + target.string() + (why.empty() ? "" : ": " + why);
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    return false;
  };
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may fail only when they are pushed out, so the stream is checked after the
    // flush and again after the close.
    out.flush();
    if (!out) return fail("");
    out.close();
    if (!out) return fail("");
  }
  // Must come before the rename; otherwise a power cut could leave the new name pointing at
  // contents that never reached the disk.
  if (durable)
    if (const std::string why = SyncPath(temp, false); !why.empty()) return fail(why);
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) return fail(ec.message());
  // The rename itself is on disk once the folder is: an error here leaves the new file in
  // place all the same.
  if (durable) SyncPath(target.parent_path().empty() ? "." : target.parent_path(), true);
  return true;
}

}  // namespace engine
