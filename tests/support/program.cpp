/*
 * Runs shell command lines from tests, to their end or in the background, and lays out a folder
 * from which the game starts with other resources. RunCommand collects output through a pipe,
 * while BackgroundCommand forks a child that writes to a file and keeps its pid until WaitFor or
 * the destructor reaps it.
 */
#include "tests/support/program.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace nimbrel::testing {

ProgramResult RunCommand(const std::string& commandLine) {
  ProgramResult r;
  const std::string cmd = commandLine + " 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 512> buf;
  while (fgets(buf.data(), buf.size(), pipe)) r.output += buf.data();
  const int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

BackgroundCommand::BackgroundCommand(const std::string& commandLine, std::filesystem::path outputFile)
    : outputFile_(std::move(outputFile)) {
  pid_ = fork();
  if (pid_ == 0) {
    const int out = open(outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    const std::string cmd = "exec env " + commandLine;  // env: the line may start with assignments
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit leaves the child without running the test process's
    // exit handlers or flushing its copied stdio buffers.
    _exit(127);
  }
}

BackgroundCommand::~BackgroundCommand() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  // Reaps the killed child, which would otherwise stay a zombie until the test process ends.
  waitpid(pid_, nullptr, 0);
}

void BackgroundCommand::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

std::optional<int> BackgroundCommand::WaitFor(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (pid_ > 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // Once reaped, the pid may be given to another process, so -1 keeps Signal and the
      // destructor from using it. A later WaitFor skips the loop and returns nullopt.
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Tested after waitpid, so even a limit of zero looks at the child once.
    if (std::chrono::steady_clock::now() > until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

std::string BackgroundCommand::Output() const {
  std::ifstream in(outputFile_);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::filesystem::path ProgramWithResources(const std::filesystem::path& folder,
                                           const std::filesystem::path& resources) {
  namespace fs = std::filesystem;
  // The program looks for Assets/_NimbrelGame/Resources beside itself and upwards.
  fs::create_directories(folder / "bin");
  fs::create_directories(folder / "Assets/_NimbrelGame");
  fs::create_directory_symlink(resources, folder / "Assets/_NimbrelGame/Resources");
  fs::create_symlink(NIMBREL_BINARY, folder / "bin/nimbrel");
  return folder / "bin/nimbrel";
}

}  // namespace nimbrel::testing
