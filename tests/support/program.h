#pragma once

// The game's program run from a test, as a player or a script runs it.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace nimbrel::testing {

struct ProgramResult {
  int exitCode = -1;  // -1: ended by a signal
  std::string output;  // stdout and stderr
};

// Runs a shell command line to its end.
ProgramResult RunCommand(const std::string& commandLine);

// A shell command line running in the background (its process is the command itself, by
// `exec`), its output going to a file.
class BackgroundCommand {
 public:
  BackgroundCommand(const std::string& commandLine, std::filesystem::path outputFile);
  ~BackgroundCommand();  // kills it if it still runs
  BackgroundCommand(const BackgroundCommand&) = delete;
  BackgroundCommand& operator=(const BackgroundCommand&) = delete;

  void Signal(int signal);
  // Its exit code once it ended within `limit` (-1: by a signal), or nullopt.
  std::optional<int> WaitFor(std::chrono::milliseconds limit);
  std::string Output() const;

 private:
  pid_t pid_ = -1;
  std::filesystem::path outputFile_;
};

// The program started from a folder of its own whose resources are `resources`: the way to
// give it levels of a test's own. Returns the path to run.
std::filesystem::path ProgramWithResources(const std::filesystem::path& folder,
                                           const std::filesystem::path& resources);

}  // namespace nimbrel::testing
