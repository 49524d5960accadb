#pragma once
// Internal to platform/physics: Bullet's hashed pair cache, which also knows each broadphase
// entry's partners. Taking an object out of Bullet walks every pair of the world twice (once
// to free the pairs' contact state, once to remove them); with thousands of resting things and
// something eaten or respawned every few steps that walk was a large part of a step. This
// cache visits only the entry's own pairs, in the order the walk would have met them, so what
// is freed and moved where is exactly what the walk leaves.

#include <btBulletCollisionCommon.h>

#include <vector>

namespace platform::detail {

class PairCache final : public btHashedOverlappingPairCache {
 public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
  void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) override;
  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

  /// Partner lists held, in use or ready to be given again.
  size_t ListCount() const { return m_partners.size(); }

 private:
  /// A partner, and where this entry sits in the partner's own list.
  struct Partner {
    btBroadphaseProxy* other = nullptr;
    size_t back = 0;
  };
  /// The entry's partner list, given a list of its own at its first pair.
  std::vector<Partner>& PartnersOf(const btBroadphaseProxy* proxy);
  /// Takes entry `i` out of `list` (the last takes its place, and its partner is told).
  void Drop(std::vector<Partner>& list, size_t i);
  /// Gives the entry's list place back (its pairs are gone).
  void ReleaseList(const btBroadphaseProxy* proxy);
  /// The places in the pair array of `proxy`'s pairs, in increasing order.
  void PlacesOf(btBroadphaseProxy* proxy, std::vector<int>& places);

  /// Partner lists, one per entry that has had a pair since it was last taken out; the entry's
  /// object holds its list's place (user index 3). Places of entries taken out are given again,
  /// so the table is as large as the most entries alive at once (Bullet never gives an entry id
  /// twice: a table by id would grow with every object ever made).
  std::vector<std::vector<Partner>> m_partners;
  std::vector<int> m_freeLists;
  std::vector<int> m_places;
};

}  // namespace platform::detail
