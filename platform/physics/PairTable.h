#pragma once
// Internal to platform/physics: the records of touching pairs by their two colliders' ids. The
// contact pass looks up every touching pair at every step (thousands of things resting on the
// floor), so the index is a flat map; the records themselves sit in chunks that never move,
// since colliders' lists and the step's notifications point at them, and an erased record's
// place is given to the next pair.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/core/FlatMap.h"

namespace platform::detail {

/// Two colliders, by PhysicsId: `low` < `high` (so the default {0, 0} is never a pair).
struct PairKey {
  uint64_t low = 0;
  uint64_t high = 0;
  auto operator<=>(const PairKey&) const = default;
};

struct PairKeyHash {
  uint64_t operator()(const PairKey& key) const {
    const uint64_t h = (key.low * 0x9E3779B97F4A7C15ull) ^ (key.high * 0xC2B2AE3D27D4EB4Full);
    return (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
  }
};

template <class Record>
class PairTable {
 public:
  /// The record of `key`, or null.
  Record* Find(const PairKey& key) const {
    Record* const* record = m_index.Find(key);
    return record ? *record : nullptr;
  }

  /// The record of `key`, made (default values) if there was none. It keeps its address until
  /// it is erased.
  Record& FindOrAdd(const PairKey& key) {
    const auto [record, added] = m_index.FindOrAdd(key);
    if (added) {
      if (m_free.empty()) {
        *record = &m_records.emplace_back();
      } else {
        *record = m_free.back();
        m_free.pop_back();
      }
    }
    return **record;
  }

  /// Forgets `key`'s record (its values are reset, its place reused).
  void Erase(const PairKey& key) {
    Record* record = nullptr;
    if (!m_index.Erase(key, &record)) return;
    *record = Record{};
    m_free.push_back(record);
  }

  size_t Size() const { return m_index.Size(); }

 private:
  FlatMap<PairKey, Record*, PairKeyHash> m_index;
  std::deque<Record> m_records;
  std::vector<Record*> m_free;
};

}  // namespace platform::detail
