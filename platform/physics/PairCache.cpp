#include "platform/physics/PairCache.h"

#include <algorithm>

namespace platform::detail {

std::vector<btBroadphaseProxy*>& PairCache::PartnersOf(const btBroadphaseProxy* proxy) {
  const size_t id = static_cast<size_t>(proxy->getUid());
  if (id >= m_partners.size()) m_partners.resize(std::max(id + 1, m_partners.size() * 2));
  return m_partners[id];
}

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
  const int before = getNumOverlappingPairs();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
  if (getNumOverlappingPairs() != before) {
    PartnersOf(proxy0).push_back(proxy1);
    PartnersOf(proxy1).push_back(proxy0);
  }
  return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) {
  const int before = getNumOverlappingPairs();
  void* data = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
  if (getNumOverlappingPairs() != before) {
    // A partner list's order means nothing (PlacesOf sorts): the last takes the place.
    const auto drop = [](std::vector<btBroadphaseProxy*>& list, const btBroadphaseProxy* other) {
      *std::find(list.begin(), list.end(), other) = list.back();
      list.pop_back();
    };
    drop(PartnersOf(proxy0), proxy1);
    drop(PartnersOf(proxy1), proxy0);
  }
  return data;
}

void PairCache::PlacesOf(btBroadphaseProxy* proxy, std::vector<int>& places) {
  places.clear();
  const btBroadphasePair* first = getOverlappingPairArrayPtr();
  for (btBroadphaseProxy* other : PartnersOf(proxy)) {
    places.push_back(static_cast<int>(findPair(proxy, other) - first));
  }
  std::sort(places.begin(), places.end());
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
}

}  // namespace platform::detail
