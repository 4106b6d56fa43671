#include "app/data_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"

namespace nimbrel {

namespace {
constexpr const char* kLockFile = "nimbrel.lock";
}

std::optional<DataFolder> DataFolder::Claim(const std::string& dir, bool hasWindow) {
  if (!dir.empty()) {
    // A folder asked for by name that cannot be had is a mistake on the command line; the
    // player's own folder is not (the store then says that nothing can be saved).
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir)) {
      std::fprintf(stderr, "error: --data-dir %s cannot be used: %s\n", dir.c_str(),
                   ec ? ec.message().c_str() : "it is not a folder");
      return std::nullopt;
    }
    engine::Application::SetDataFolder(dir);
  }
  const std::filesystem::path lock = engine::Application::persistentDataPath() / kLockFile;
  DataFolder folder;
  // The lock is the kernel's: it goes with the process, however that ends.
  folder.lockFd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (folder.lockFd_ < 0) folder.lockFd_ = open(lock.c_str(), O_RDONLY | O_CLOEXEC);
  if (folder.lockFd_ < 0) {
    // A folder we cannot even make a file in; the store will say that nothing is saved.
    engine::Debug::LogWarning("Cannot claim the data folder {}: {}", lock.parent_path().string(), std::strerror(errno));
    return folder;
  }
  if (flock(folder.lockFd_, LOCK_EX | LOCK_NB) == 0) return folder;
  if (errno == EWOULDBLOCK) {
    std::fprintf(stderr, "%s\n", kAlreadyRunning);
    if (hasWindow) engine::Application::ShowErrorBox(kAlreadyRunning);
    return std::nullopt;
  }
  engine::Debug::LogWarning("Cannot claim the data folder {}: {}", lock.parent_path().string(), std::strerror(errno));
  return folder;
}

std::optional<DataFolder> DataFolder::Temporary() {
  std::string pattern = (std::filesystem::temp_directory_path() / "nimbrel-run-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::fprintf(stderr, "error: cannot make a temporary data folder: %s\n", std::strerror(errno));
    return std::nullopt;
  }
  DataFolder folder;
  folder.temporary_ = pattern;
  engine::Application::SetDataFolder(folder.temporary_);
  return folder;
}

DataFolder::DataFolder(DataFolder&& other) noexcept
    : active_(std::exchange(other.active_, false)),
      temporary_(std::exchange(other.temporary_, {})),
      lockFd_(std::exchange(other.lockFd_, -1)) {}

DataFolder::~DataFolder() {
  if (!active_) return;
  engine::Prefs::Close();
  if (lockFd_ >= 0) close(lockFd_);
  if (!temporary_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(temporary_, ec);
  }
}

}  // namespace nimbrel
