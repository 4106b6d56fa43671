#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}
LogLevel stderrLevel = LogLevel::Info;
// The log may be written from any thread; lines never interleave.
std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

void Debug::SetStderrLevel(LogLevel level) { stderrLevel = level; }

void Debug::Write(LogLevel level, std::string_view line) {
  std::lock_guard lock(LogMutex());
  if (level >= stderrLevel) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
  }
  for (LogCapture* c : Captures()) c->lines_.push_back({level, std::string(line)});
}

LogCapture::LogCapture() {
  std::lock_guard lock(LogMutex());
  Captures().push_back(this);
}
LogCapture::~LogCapture() {
  std::lock_guard lock(LogMutex());
  std::erase(Captures(), this);
}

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
