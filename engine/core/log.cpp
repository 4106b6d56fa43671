/*
 * Sends each line, under one mutex, to stderr if its level is high enough, to the log file if one
 * is open, and to each living capture. Captures join a shared list when built and leave it when
 * destroyed, so the writer finds no dead pointers there.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
// Built on first use, so a capture made during static initialisation of another file still finds
// the list ready.
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}
LogLevel stderrLevel = LogLevel::Info;
FILE* logFile = nullptr;
// The log may be written from any thread; lines never interleave.
std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

void Debug::SetStderrLevel(LogLevel level) { stderrLevel = level; }

bool Debug::SetLogFile(const std::string& path) {
  // Held across the close and reopen, so a writer on another thread cannot print to a file that
  // was just closed.
  std::lock_guard lock(LogMutex());
  if (logFile) std::fclose(logFile);
  logFile = nullptr;
  if (path.empty()) return true;
  logFile = std::fopen(path.c_str(), "we");
  if (!logFile) std::fprintf(stderr, "warning: cannot write the log file %s: %s\n", path.c_str(), std::strerror(errno));
  return logFile != nullptr;
}

void Debug::Write(LogLevel level, std::string_view line) {
  std::lock_guard lock(LogMutex());
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  // The precision argument bounds the text, since a string_view need not end in a zero byte.
  if (level >= stderrLevel) std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
  if (logFile) {
    // Flushed line by line: the file is what is left to read after a crash.
    std::fprintf(logFile, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    std::fflush(logFile);
  }
  for (LogCapture* c : Captures()) c->lines_.push_back({level, std::string(line)});
}

LogCapture::LogCapture() {
  std::lock_guard lock(LogMutex());
  Captures().push_back(this);
}
LogCapture::~LogCapture() {
  std::lock_guard lock(LogMutex());
  // Removed by value and not popped, so captures may end in any order.
  std::erase(Captures(), this);
}

// Matches this level and those above it, while Count matches one level exactly. After one warning
// and one error, Contains at Warning searches both lines, but Count(Warning) gives 1.
bool LogCapture::Contains(std::string_view needle, LogLevel level) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) {
    return l.level >= level && l.text.find(needle) != std::string::npos;
  });
}

int LogCapture::Count(LogLevel level) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const Line& l) { return l.level == level; }));
}

}  // namespace engine
