#pragma once

// The developer's debug log: plain text lines to stderr, to a log file when one is set, and
// to any sinks that were added (tests add one to read what was logged).

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

namespace Debug {
void Write(LogLevel level, std::string_view line);
template <typename... A>
void Log(fmt::format_string<A...> f, A&&... a) {
  Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
}
template <typename... A>
void LogWarning(fmt::format_string<A...> f, A&&... a) {
  Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <typename... A>
void LogError(fmt::format_string<A...> f, A&&... a) {
  Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
}
// Lines below this level are not written to stderr (the file and sinks still get them).
void SetStderrLevel(LogLevel level);
// Every later line also goes to this file, started afresh; an empty path closes it. False,
// with one line on stderr, when it cannot be written.
bool SetLogFile(const std::string& path);
}  // namespace Debug

// Collects every line logged while it lives. Not copyable; nest freely.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  // True when some line of at least `level` contains `needle`.
  bool Contains(std::string_view needle, LogLevel level = LogLevel::Info) const;
  int Count(LogLevel level) const;

 private:
  friend void Debug::Write(LogLevel, std::string_view);
  std::vector<Line> lines_;
};

}  // namespace engine
