#include "platform/physics/PairCache.h"

#include <algorithm>

namespace platform::detail {

void PairCache::GrowDirectory(size_t page) {
  const size_t first = m_pages.size();
  m_pages.resize(std::max(page + 1, m_pages.size() * 2));
  // Id 0 is never given: it counts as out from the start.
  if (first == 0) {
    m_pages[0].out[0] = 1;
    m_pages[0].outCount = 1;
  }
}

inline PairCache::PageSlot& PairCache::SlotOf(size_t id) {
  const size_t page = id >> kPageBits;
  if (page >= m_pages.size()) [[unlikely]] GrowDirectory(page);
  return m_pages[page];
}

std::vector<PairCache::Partner>& PairCache::PartnersOf(const btBroadphaseProxy* proxy) {
  const size_t id = static_cast<size_t>(proxy->getUid());
  PageSlot& slot = SlotOf(id);
  if (!slot.lists) slot.lists = std::make_unique<Page>();
  return (*slot.lists)[id & (kPageSize - 1)];
}

void PairCache::TakenOut(const btBroadphaseProxy* proxy) {
  const size_t id = static_cast<size_t>(proxy->getUid());
  PageSlot& slot = SlotOf(id);
  uint64_t& word = slot.out[(id & (kPageSize - 1)) >> 6];
  const uint64_t bit = uint64_t{1} << (id & 63);
  if (!(word & bit)) {
    word |= bit;
    ++slot.outCount;
  }
  if (!slot.lists) return;
  std::vector<Partner>& own = (*slot.lists)[id & (kPageSize - 1)];
  if (own.empty()) std::vector<Partner>().swap(own);  // a floor's list may have held thousands
  if (slot.outCount < kPageSize) return;
  // An entry taken out that is given pairs again (Bullet does not, a caller might) keeps its
  // page: only a page of empty lists goes, and it comes back when one of its ids has a pair.
  for (const std::vector<Partner>& list : *slot.lists) {
    if (!list.empty()) return;
  }
  slot.lists.reset();
}

size_t PairCache::ListsHeld() const {
  size_t held = 0;
  for (const PageSlot& slot : m_pages) held += slot.lists ? kPageSize : 0;
  return held;
}

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
  const int before = getNumOverlappingPairs();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
  if (getNumOverlappingPairs() != before) {
    std::vector<Partner>& of0 = PartnersOf(proxy0);  // pages never move: both stay where they are
    std::vector<Partner>& of1 = PartnersOf(proxy1);
    of0.push_back({proxy1, of1.size()});
    of1.push_back({proxy0, of0.size() - 1});
  }
  return pair;
}

void PairCache::Drop(std::vector<Partner>& list, size_t i) {
  if (i + 1 != list.size()) {
    list[i] = list.back();
    PartnersOf(list[i].other)[list[i].back].back = i;
  }
  list.pop_back();
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) {
  const int before = getNumOverlappingPairs();
  void* data = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
  if (getNumOverlappingPairs() != before) {
    // Looked for in the shorter list (a floor has thousands of partners); the other list's
    // entry is found through it. A partner list's order means nothing (PlacesOf sorts).
    std::vector<Partner>* shorter = &PartnersOf(proxy0);
    std::vector<Partner>* longer = &PartnersOf(proxy1);
    btBroadphaseProxy* other = proxy1;
    if (longer->size() < shorter->size()) {
      std::swap(shorter, longer);
      other = proxy0;
    }
    size_t i = 0;
    while ((*shorter)[i].other != other) ++i;
    const size_t j = (*shorter)[i].back;
    Drop(*shorter, i);
    Drop(*longer, j);
  }
  return data;
}

void PairCache::PlacesOf(btBroadphaseProxy* proxy, std::vector<int>& places) {
  places.clear();
  const size_t id = static_cast<size_t>(proxy->getUid());
  const size_t page = id >> kPageBits;
  if (page >= m_pages.size() || !m_pages[page].lists) return;  // never had a partner
  const btBroadphasePair* first = getOverlappingPairArrayPtr();
  for (const Partner& partner : (*m_pages[page].lists)[id & (kPageSize - 1)]) {
    places.push_back(static_cast<int>(findPair(proxy, partner.other) - first));
  }
  std::sort(places.begin(), places.end());
}

void PairCache::AppendPartners(const btBroadphaseProxy& proxy, std::vector<btBroadphaseProxy*>& partners) {
  for (const Partner& partner : PartnersOf(&proxy)) partners.push_back(partner.other);
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  // The walk frees each of the entry's pairs' contact state in array order.
  PlacesOf(proxy, m_places);
  btBroadphasePair* pairs = getOverlappingPairArrayPtr();
  for (const int place : m_places) cleanOverlappingPair(pairs[place], dispatcher);
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  // The walk removes the entry's pairs in array order; removing one moves the last pair into
  // its place, where the walk looks again (one of the entry's own pairs, moved there, goes next).
  PlacesOf(proxy, m_places);
  std::vector<int> places = m_places;
  size_t next = 0;
  while (next < places.size()) {
    const int place = places[next];
    const int last = getNumOverlappingPairs() - 1;
    const btBroadphasePair pair = getOverlappingPairArrayPtr()[place];
    removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
    if (place != last && places.back() == last) {
      places.pop_back();  // its pair now sits at `place`: that place goes again
    } else {
      ++next;
    }
  }
  TakenOut(proxy);
}

}  // namespace platform::detail
