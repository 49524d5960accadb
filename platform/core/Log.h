#pragma once
// The debug log. The latest kMaxEntries lines are kept (tests assert on the captured text), so
// a long session never grows without bound; the counts per level cover every line. The
// program also echoes lines to stderr.

#include <array>
#include <cstdio>
#include <deque>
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
  /// Lines kept; older ones are dropped first.
  static constexpr size_t kMaxEntries = 4096;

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

  /// The latest lines, oldest first.
  const std::deque<LogEntry>& Entries() const { return m_entries; }
  /// True when some kept line contains `needle`, or some line did since Watch(needle).
  bool Contains(std::string_view needle) const;
  /// Remember from now on whether any line contains `needle`, however many lines follow
  /// (a play script's log expectations are watched so that they do not depend on the bound).
  void Watch(std::string needle);
  /// Number of lines at `level`, dropped ones included.
  size_t Count(LogLevel level) const { return m_counts[static_cast<size_t>(level)]; }
  void Clear();

 private:
  struct Watched {
    std::string needle;
    bool seen = false;
  };

  std::deque<LogEntry> m_entries;
  std::array<size_t, 3> m_counts{};
  std::vector<Watched> m_watched;
  std::function<void(const LogEntry&)> m_listener;
  bool m_echo = false;
};

const char* ToString(LogLevel level);

}  // namespace platform
