#pragma once
// FlatMap: a hash map from a small key (an integer, a pointer, a small struct of them) to a
// small value, kept in one power-of-two array probed linearly in place. It is for lookups on
// the hot paths of a step, where thousands of keys are looked up each step and a node-based
// map's pointer chase per lookup shows: the physics world's touching pairs, the nearest-object
// index's members.
//
//  - The key's default value (0, null) marks an empty slot and is never stored.
//  - At most half the slots are used; the array doubles before it would pass that, so a probe
//    run stays short.
//  - Erase moves the later entries of its run back into the hole (no tombstones), so lookups
//    do not slow down however many keys come and go.
//  - Adding, Reserve, Clear and Erase may move values: hold a value's address only until the
//    next of those.
//  - There is no walk over the entries: where an entry sits depends on its key's hash, and for
//    pointer keys on addresses, which differ between runs; nothing the simulation does may
//    depend on that order.
//
// Written here rather than taken from a packaged hash map (Debian has header-only ones the
// browser build could include too): the step's loops prefetch the slot of a key they will look
// up a few dozen keys later, which needs the slot's address, and none of those maps shows
// where a key's bucket is; they also keep probe bookkeeping beside each entry, so an entry of
// a pointer and a 32-bit index no longer fits 16 bytes.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

/// The default hash for integer and pointer keys. FlatMap uses the high bits of a hash, which
/// a multiply by an odd constant mixes from every bit of the key (the low bits of a pointer,
/// always zero, cost nothing); the fold first brings the key's high half down into them too.
template <class Key>
struct FlatHash {
  static_assert(std::is_integral_v<Key> || std::is_pointer_v<Key>,
                "FlatHash hashes integers and pointers; give FlatMap a hash for other keys");
  uint64_t operator()(Key key) const {
    uint64_t x = 0;
    if constexpr (std::is_pointer_v<Key>) {
      x = reinterpret_cast<uintptr_t>(key);
    } else {
      x = static_cast<uint64_t>(key);
    }
    return (x ^ (x >> 32)) * 0x9E3779B97F4A7C15ull;
  }
};

/// `Hash` gives a uint64_t whose high bits are well mixed (they pick the slot).
template <class Key, class Value, class Hash = FlatHash<Key>>
class FlatMap {
 public:
  explicit FlatMap(Hash hash = {}) : m_hash(std::move(hash)) {}

  size_t Size() const { return m_count; }
  bool Empty() const { return m_count == 0; }

  /// The value of `key`, or null.
  const Value* Find(const Key& key) const {
    if (m_slots.empty()) return nullptr;
    for (size_t i = Home(key);; i = (i + 1) & m_mask) {
      const Slot& s = m_slots[i];
      if (s.key == Key{}) return nullptr;
      if (s.key == key) return &s.value;
    }
  }
  Value* Find(const Key& key) { return const_cast<Value*>(std::as_const(*this).Find(key)); }

  /// The value of `key` and false; or, when there was none, a new value (Value{}) and true.
  std::pair<Value*, bool> FindOrAdd(const Key& key) {
    assert(!(key == Key{}) && "the default key marks an empty slot");
    if (2 * (m_count + 1) > m_slots.size()) Rehash(m_slots.empty() ? kMinSlots : 2 * m_slots.size());
    for (size_t i = Home(key);; i = (i + 1) & m_mask) {
      Slot& s = m_slots[i];
      if (s.key == Key{}) {
        s.key = key;  // an empty slot's value is always Value{}
        ++m_count;
        return {&s.value, true};
      }
      if (s.key == key) return {&s.value, false};
    }
  }

  /// Forgets `key`; false when it was not there. Its value is moved to `erased` when given.
  bool Erase(const Key& key, Value* erased = nullptr) {
    if (m_slots.empty()) return false;
    size_t hole = Home(key);
    for (;; hole = (hole + 1) & m_mask) {
      if (m_slots[hole].key == Key{}) return false;
      if (m_slots[hole].key == key) break;
    }
    if (erased) *erased = std::move(m_slots[hole].value);
    // Each later entry of the run whose home is not between the hole and itself would no
    // longer be found past the hole: it moves back into it, and its old place is the new hole.
    for (size_t j = (hole + 1) & m_mask; !(m_slots[j].key == Key{}); j = (j + 1) & m_mask) {
      const size_t home = Home(m_slots[j].key);
      if (((j - home) & m_mask) >= ((j - hole) & m_mask)) {
        m_slots[hole] = std::move(m_slots[j]);
        hole = j;
      }
    }
    m_slots[hole] = Slot{};
    --m_count;
    return true;
  }

  /// Room for `n` keys without growing.
  void Reserve(size_t n) {
    size_t slots = kMinSlots;
    while (slots < 2 * n) slots *= 2;
    if (slots > m_slots.size()) Rehash(slots);
  }

  /// Forgets every key; the array is kept for what comes next.
  void Clear() {
    if (m_count == 0) return;
    std::fill(m_slots.begin(), m_slots.end(), Slot{});
    m_count = 0;
  }

  /// Asks for the slot where a lookup of `key` starts, ahead of the lookup.
  void Prefetch(const Key& key) const {
    if (!m_slots.empty()) __builtin_prefetch(&m_slots[Home(key)]);
  }

 private:
  static constexpr size_t kMinSlots = 16;
  struct Slot {
    Key key{};
    Value value{};
  };

  size_t Home(const Key& key) const { return static_cast<size_t>(m_hash(key) >> m_shift); }

  void Rehash(size_t slots) {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(slots, Slot{});
    m_mask = slots - 1;
    m_shift = 64;
    for (size_t s = slots; s > 1; s >>= 1) --m_shift;
    for (Slot& s : old) {
      if (s.key == Key{}) continue;
      size_t i = Home(s.key);
      while (!(m_slots[i].key == Key{})) i = (i + 1) & m_mask;
      m_slots[i] = std::move(s);
    }
  }

  std::vector<Slot> m_slots;
  size_t m_mask = 0;
  int m_shift = 64;
  size_t m_count = 0;
  [[no_unique_address]] Hash m_hash;
};

}  // namespace platform
