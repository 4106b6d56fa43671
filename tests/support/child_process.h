#pragma once

// Forked child processes for tests that need another process: one that holds a lock, one
// that is killed at a chosen moment, one that runs as an unprivileged user. The child talks
// back through a pipe.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace nimbrel::testing {

class Child {
 public:
  // Forks; the child runs `body` with the write end of the pipe and then _exits with what
  // it returned. Call it before the test makes an engine: the child gets no threads.
  static Child Start(const std::function<int(int reportFd)>& body);
  Child(Child&& other) noexcept;
  Child& operator=(Child&&) = delete;
  ~Child();  // kills and reaps a child still running

  // The next int the child wrote, or nullopt once it has closed its end.
  std::optional<int> Read();
  // Everything the child writes from now until it closes its end.
  std::string ReadAll();
  void Kill(int signal);
  // Waits for the child; its raw wait status.
  int Wait();
  // Closes the parent's write end of the go-on pipe: a child waiting in AwaitRelease goes on.
  void Release();
  pid_t pid() const { return pid_; }

  // In the child: blocks until the parent calls Release (or dies).
  static void AwaitRelease();

 private:
  Child() = default;
  pid_t pid_ = -1;
  int reportFd_ = -1;  // parent's read end
  int releaseFd_ = -1; // parent's write end
  bool reaped_ = false;
};

// Runs `body` in a child process and returns the text it produced (empty: nothing wrong).
// When the tests run as root, the child runs as the unprivileged `nobody` so that file
// permissions hold; `owned` is given to that user first.
std::string RunUnprivileged(const std::string& owned, const std::function<std::string()>& body);

// Writes an int to a report pipe; false when the parent has gone.
bool Report(int fd, int value);

// True when LeakSanitizer finds no leak now (always true in builds without it).
bool NoLeaks();

}  // namespace nimbrel::testing
