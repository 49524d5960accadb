#pragma once
// Internal to platform/physics: the records of touching pairs by their two colliders' ids. The
// contact pass looks up every touching pair at every step (thousands of things resting on the
// floor), so the index is one flat array probed in place; the records themselves sit in chunks
// that never move, since colliders' lists and the step's notifications point at them.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace platform::detail {

/// Two colliders, by PhysicsId: `low` < `high`.
struct PairKey {
  uint64_t low = 0;
  uint64_t high = 0;
  auto operator<=>(const PairKey&) const = default;
};

template <class Record>
class PairTable {
 public:
  /// The record of `key`, or null.
  Record* Find(const PairKey& key) const {
    if (m_slots.empty()) return nullptr;
    for (size_t i = Home(key);; i = (i + 1) & m_mask) {
      const Slot& s = m_slots[i];
      if (!s.record) return nullptr;
      if (s.key == key) return s.record;
    }
  }

  /// The record of `key`, made (default values) if there was none. It keeps its address until
  /// it is erased.
  Record& FindOrAdd(const PairKey& key) {
    if ((m_count + 1) * 2 > m_slots.size()) Grow();
    size_t i = Home(key);
    for (;; i = (i + 1) & m_mask) {
      Slot& s = m_slots[i];
      if (!s.record) break;
      if (s.key == key) return *s.record;
    }
    Record* record = nullptr;
    if (m_free.empty()) {
      record = &m_records.emplace_back();
    } else {
      record = m_free.back();
      m_free.pop_back();
    }
    m_slots[i] = {key, record};
    ++m_count;
    return *record;
  }

  /// Forgets `key`'s record (its values are reset, its place reused).
  void Erase(const PairKey& key) {
    if (m_slots.empty()) return;
    size_t hole = Home(key);
    for (;; hole = (hole + 1) & m_mask) {
      if (!m_slots[hole].record) return;
      if (m_slots[hole].key == key) break;
    }
    *m_slots[hole].record = Record{};
    m_free.push_back(m_slots[hole].record);
    --m_count;
    // Linear probing without tombstones: later entries of the run that may live in the hole
    // move back into it.
    for (size_t j = (hole + 1) & m_mask; m_slots[j].record; j = (j + 1) & m_mask) {
      const size_t home = Home(m_slots[j].key);
      if (((j - home) & m_mask) >= ((j - hole) & m_mask)) {
        m_slots[hole] = m_slots[j];
        hole = j;
      }
    }
    m_slots[hole] = Slot{};
  }

  size_t Size() const { return m_count; }

 private:
  struct Slot {
    PairKey key;
    Record* record = nullptr;
  };

  size_t Home(const PairKey& key) const {
    const uint64_t h = (key.low * 0x9E3779B97F4A7C15ull) ^ (key.high * 0xC2B2AE3D27D4EB4Full);
    return static_cast<size_t>((h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull >> m_shift);
  }

  void Grow() {
    std::vector<Slot> old = std::move(m_slots);
    const size_t size = old.empty() ? 64 : old.size() * 2;
    m_slots.assign(size, Slot{});
    m_mask = size - 1;
    m_shift = 64;
    for (size_t s = size; s > 1; s >>= 1) --m_shift;
    for (const Slot& s : old) {
      if (!s.record) continue;
      size_t i = Home(s.key);
      while (m_slots[i].record) i = (i + 1) & m_mask;
      m_slots[i] = s;
    }
  }

  std::vector<Slot> m_slots;
  size_t m_mask = 0;
  int m_shift = 64;
  size_t m_count = 0;
  std::deque<Record> m_records;
  std::vector<Record*> m_free;
};

}  // namespace platform::detail
