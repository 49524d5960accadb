#include "platform/core/Log.h"

#include <algorithm>

namespace platform {

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
  m_entries.push_back({level, std::string(text)});
  if (m_echo) {
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
  }
  if (m_listener) m_listener(m_entries.back());
}

bool Log::Contains(std::string_view needle) const {
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [&](const LogEntry& e) { return e.text.find(needle) != std::string::npos; });
}

size_t Log::Count(LogLevel level) const {
  return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                           [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace platform
