#pragma once
// Application: the app's own lifecycle as the platform reports it (sent to the background
// and back). The window layer sets it; components listen.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/WorldService.h"

namespace platform {

class Application final : public WorldService {
 public:
  using PauseListener = std::function<void(bool paused)>;

  bool IsPaused() const { return m_paused; }
  /// Report a pause (true) or a resume (false); listeners hear only changes.
  void SetPaused(bool paused) {
    if (paused == m_paused) return;
    m_paused = paused;
    const auto listeners = m_listeners;  // a listener may remove itself
    for (const auto& [key, listener] : listeners) {
      if (listener) listener(paused);
    }
  }
  uint64_t AddPauseListener(PauseListener listener) {
    m_listeners.emplace_back(++m_lastKey, std::move(listener));
    return m_lastKey;
  }
  void RemovePauseListener(uint64_t key) {
    std::erase_if(m_listeners, [key](const auto& entry) { return entry.first == key; });
  }

 private:
  bool m_paused = false;
  uint64_t m_lastKey = 0;
  std::vector<std::pair<uint64_t, PauseListener>> m_listeners;
};

}  // namespace platform
