/*
 * Write stores, counts and passes on each log entry; Contains searches the kept ones, and watched
 * needles remember a match after its entry is dropped.
 */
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
  // Makes room first, so the 4097th entry pushes out the first while m_counts still includes it.
  if (m_entries.size() >= kMaxEntries) m_entries.pop_front();
  m_entries.push_back({level, std::string(text)});
  ++m_counts[static_cast<size_t>(level)];
  for (Watched& w : m_watched) w.seen = w.seen || text.find(w.needle) != std::string_view::npos;
  if (m_echo) {
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
  }
  if (m_listener) m_listener(m_entries.back());
}

bool Log::Contains(std::string_view needle) const {
  for (const Watched& w : m_watched) {
    if (w.seen && w.needle == needle) return true;
  }
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [&](const LogEntry& e) { return e.text.find(needle) != std::string::npos; });
}

void Log::Watch(std::string needle) {
  for (const Watched& w : m_watched) {
    if (w.needle == needle) return;
  }
  // Entries already kept count too, so a match from before the watch began is remembered.
  const bool seen = Contains(needle);
  m_watched.push_back({std::move(needle), seen});
}

void Log::Clear() {
  m_entries.clear();
  m_counts = {};
  // The needles stay watched; only their matches are forgotten.
  for (Watched& w : m_watched) w.seen = false;
}

}  // namespace platform
