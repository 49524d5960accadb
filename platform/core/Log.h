#pragma once
// The debug log. Every line is kept (tests assert on the captured text); the program also
// echoes lines to stderr.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  /// Echo every new line to stderr (the program turns this on; tests leave it off).
  void SetEcho(bool echo) { m_echo = echo; }
  /// Called for every new line, after it is stored (play scripts watch the log this way).
  void SetListener(std::function<void(const LogEntry&)> listener) {
    m_listener = std::move(listener);
  }

  const std::vector<LogEntry>& Entries() const { return m_entries; }
  /// True when some line contains `needle`.
  bool Contains(std::string_view needle) const;
  /// Number of lines at `level`.
  size_t Count(LogLevel level) const;
  void Clear() { m_entries.clear(); }

 private:
  std::vector<LogEntry> m_entries;
  std::function<void(const LogEntry&)> m_listener;
  bool m_echo = false;
};

const char* ToString(LogLevel level);

}  // namespace platform
