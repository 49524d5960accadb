#pragma once
// SlotList: an ordered list of pointers whose elements remember their index, so that one can
// leave in constant time whatever the list's length. Leaving nulls the entry (walks skip it);
// Compact() closes the holes and renumbers, and belongs where no walk is running. Order is
// always the order of adding, which keeps walks deterministic.
//
// `SlotOf` is a type with `static size_t& Get(Element&)`: where an element keeps its index.

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

inline constexpr size_t kNoSlot = ~size_t{0};

template <typename Ptr, typename SlotOf>
class SlotList {
 public:
  using Element = std::remove_reference_t<decltype(*std::declval<Ptr&>())>;

  void PushBack(Ptr item) {
    SlotOf::Get(*item) = m_items.size();
    m_items.push_back(std::move(item));
  }

  /// True when `element` is in this list.
  bool Contains(Element& element) const {
    const size_t slot = SlotOf::Get(element);
    return slot < m_items.size() && &*m_items[slot] == &element;
  }

  /// Take `element` out and hand back its pointer (the owner, for owning lists); null when it
  /// is not in the list.
  Ptr Take(Element& element) {
    if (!Contains(element)) return Ptr{};
    size_t& slot = SlotOf::Get(element);
    Ptr item = std::move(m_items[slot]);
    m_items[slot] = Ptr{};
    slot = kNoSlot;
    ++m_holes;
    return item;
  }

  /// Close the holes left by Take (the elements before the first hole keep their index).
  void Compact() {
    if (m_holes == 0) return;
    size_t first = 0;
    while (first < m_items.size() && m_items[first]) ++first;
    std::erase(m_items, Ptr{});
    for (size_t i = first; i < m_items.size(); ++i) SlotOf::Get(*m_items[i]) = i;
    m_holes = 0;
  }

  /// Call `f(Element&)` for each element in order. Elements added during the walk are not
  /// visited; elements taken out before their turn are skipped.
  template <typename F>
  void ForEach(F&& f) const {
    const size_t count = m_items.size();
    for (size_t i = 0; i < count; ++i) {
      if (m_items[i]) f(*m_items[i]);
    }
  }

  /// The first element for which `f` holds, or null.
  template <typename F>
  Element* FindFirst(F&& f) const {
    for (const Ptr& item : m_items) {
      if (item && f(*item)) return &*item;
    }
    return nullptr;
  }

  size_t Size() const { return m_items.size() - m_holes; }

  void Clear() {
    for (Ptr& item : m_items) {
      if (item) SlotOf::Get(*item) = kNoSlot;
    }
    m_items.clear();
    m_holes = 0;
  }

 private:
  std::vector<Ptr> m_items;
  size_t m_holes = 0;
};

}  // namespace platform
