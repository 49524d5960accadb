#pragma once
// ListenerList: the click and edit callbacks of UI controls (Button, InputField). Listeners
// run in the order they were added. Adding or removing listeners while the list is being
// invoked is safe: a listener removed during an invocation is not called later in it, one
// added during it waits for the next invocation.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace platform::ui {

template <class... Args>
class ListenerList {
 public:
  using Callback = std::function<void(Args...)>;

  /// Returns a key for Remove.
  uint64_t Add(Callback callback) {
    const uint64_t key = m_nextKey++;
    m_entries.push_back({key, std::move(callback)});
    return key;
  }
  void Remove(uint64_t key) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
      if (it->key == key) {
        m_entries.erase(it);
        return;
      }
    }
  }
  void Clear() { m_entries.clear(); }
  size_t Count() const { return m_entries.size(); }

  void Invoke(Args... args) const {
    // Snapshot the keys so edits during a call do not disturb the walk.
    std::vector<uint64_t> keys;
    keys.reserve(m_entries.size());
    for (const Entry& e : m_entries) keys.push_back(e.key);
    for (uint64_t key : keys) {
      const Entry* entry = Find(key);
      if (!entry || !entry->callback) continue;
      Callback callback = entry->callback;  // the listener may remove itself while running
      callback(args...);
    }
  }

 private:
  struct Entry {
    uint64_t key;
    Callback callback;
  };
  const Entry* Find(uint64_t key) const {
    for (const Entry& e : m_entries)
      if (e.key == key) return &e;
    return nullptr;
  }
  std::vector<Entry> m_entries;
  uint64_t m_nextKey = 1;
};

}  // namespace platform::ui
