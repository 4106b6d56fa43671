#pragma once

// Where a run of the program keeps the saved game. A run on the player's folder (or on
// --data-dir) claims it, so that a second copy of the game cannot write into it at the same
// time; replays and autoplay without --data-dir get a fresh temporary folder, which goes
// when the run ends, so they never touch the player's saved game.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace nimbrel {

class DataFolder {
 public:
  // The message a second copy gives before it exits.
  static constexpr const char* kAlreadyRunning = "Nimbrel is already running with this data folder";

  // `dir` empty: the player's own folder. Nullopt when another copy of the game holds it
  // (the message is then on stderr, and in a message box when `hasWindow`), or when `dir`
  // cannot be made a folder (one line on stderr).
  static std::optional<DataFolder> Claim(const std::string& dir, bool hasWindow);
  // A new empty folder under the system's temporary folder.
  static std::optional<DataFolder> Temporary();

  DataFolder(DataFolder&&) noexcept;
  DataFolder& operator=(DataFolder&&) = delete;
  // Closes the preference store, then releases the claim or removes the temporary folder.
  ~DataFolder();

 private:
  DataFolder() = default;
  bool active_ = true;  // false once moved from
  std::filesystem::path temporary_;
  int lockFd_ = -1;
};

}  // namespace nimbrel
