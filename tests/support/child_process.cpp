/*
 * Runs test code in a forked process joined to the parent by two pipes. The report pipe carries
 * bytes from child to parent; the release pipe carries none, and closing its write end is the
 * signal to go on. Each side closes the ends it does not use, because a reader sees the end of
 * input only when every write end is closed.
 */
#include "tests/support/child_process.h"

#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace nimbrel::testing {

namespace {
// The read end of the go-on pipe, in the child.
int gReleaseFd = -1;

// A pipe may take fewer bytes than offered, so the rest is sent in further rounds.
bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

Child Child::Start(const std::function<int(int)>& body) {
  int report[2], release[2];
  if (pipe(report) != 0 || pipe(release) != 0) std::abort();
  Child c;
  c.pid_ = fork();
  if (c.pid_ < 0) std::abort();
  if (c.pid_ == 0) {
    close(report[0]);
    // If the child kept this end, its own copy would hold the pipe open and AwaitRelease would
    // never return.
    close(release[1]);
    gReleaseFd = release[0];
    // Writing after the parent has gone then fails with an error that Report can return, instead
    // of killing the child.
    std::signal(SIGPIPE, SIG_IGN);
    const int rc = body(report[1]);
    close(report[1]);
    // Skips exit handlers and the flushing of buffers copied from the parent, which would
    // otherwise run or print twice.
    _exit(rc);
  }
  close(report[1]);
  close(release[0]);
  c.reportFd_ = report[0];
  c.releaseFd_ = release[1];
  return c;
}

// The source is left with no process and no descriptors, so its destructor does nothing.
Child::Child(Child&& o) noexcept
    : pid_(std::exchange(o.pid_, -1)),
      reportFd_(std::exchange(o.reportFd_, -1)),
      releaseFd_(std::exchange(o.releaseFd_, -1)),
      reaped_(std::exchange(o.reaped_, true)) {}

Child::~Child() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    Wait();
  }
  if (reportFd_ >= 0) close(reportFd_);
  if (releaseFd_ >= 0) close(releaseFd_);
}

// Gathers the int even if it arrives in pieces; an end of input halfway gives nullopt, not a
// partial value.
std::optional<int> Child::Read() {
  int v = 0;
  size_t got = 0;
  while (got < sizeof v) {
    ssize_t n = read(reportFd_, reinterpret_cast<char*>(&v) + got, sizeof v - got);
    if (n <= 0) return std::nullopt;
    got += static_cast<size_t>(n);
  }
  return v;
}

std::string Child::ReadAll() {
  std::string out;
  char buf[512];
  ssize_t n;
  while ((n = read(reportFd_, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  return out;
}

void Child::Kill(int signal) {
  if (pid_ > 0 && !reaped_) kill(pid_, signal);
}

// Reaps the child once; later calls return 0, not the earlier status.
int Child::Wait() {
  int status = 0;
  if (pid_ > 0 && !reaped_) {
    while (waitpid(pid_, &status, 0) < 0) {
    }
    reaped_ = true;
  }
  return status;
}

void Child::Release() {
  if (releaseFd_ >= 0) close(releaseFd_);
  // Keeps the destructor and a second call from closing the descriptor again.
  releaseFd_ = -1;
}

void Child::AwaitRelease() {
  char c;
  while (read(gReleaseFd, &c, 1) > 0) {
  }
}

bool Report(int fd, int value) { return WriteAll(fd, &value, sizeof value); }

std::string RunUnprivileged(const std::string& owned, const std::function<std::string()>& body) {
  constexpr uid_t kNobody = 65534;
  const bool root = geteuid() == 0;
  if (root && chown(owned.c_str(), kNobody, kNobody) != 0) return "cannot give " + owned + " to nobody";
  Child child = Child::Start([&](int fd) {
    // The group goes first, because a process that has given up root may no longer change it.
    if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      WriteAll(fd, "cannot become nobody", 20);
      return 1;
    }
    // A changed user makes the process undumpable, which hides /proc/self from the leak
    // checker.
    prctl(PR_SET_DUMPABLE, 1);
    const std::string problems = body();
    WriteAll(fd, problems.data(), problems.size());
    return 0;
  });
  // Read before waiting: a child with more text than the pipe holds blocks until someone reads it.
  std::string out = child.ReadAll();
  const int status = child.Wait();
  // A crash adds text even if the child wrote nothing, so it cannot pass for an empty, good
  // result.
  if (!WIFEXITED(status)) out += " (the child died with signal " + std::to_string(WTERMSIG(status)) + ")";
  return out;
}

bool NoLeaks() {
#if defined(__SANITIZE_ADDRESS__)
  return __lsan_do_recoverable_leak_check() == 0;
#else
  return true;
#endif
}

}  // namespace nimbrel::testing
