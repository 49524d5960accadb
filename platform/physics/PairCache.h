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

 private:
  /// A partner, and where this entry sits in the partner's own list.
  struct Partner {
    btBroadphaseProxy* other = nullptr;
    size_t back = 0;
  };
  std::vector<Partner>& PartnersOf(const btBroadphaseProxy* proxy);
  /// Takes entry `i` out of `list` (the last takes its place, and its partner is told).
  void Drop(std::vector<Partner>& list, size_t i);
  /// The places in the pair array of `proxy`'s pairs, in increasing order.
  void PlacesOf(btBroadphaseProxy* proxy, std::vector<int>& places);

  /// By broadphase entry id (Bullet never gives an id twice).
  std::vector<std::vector<Partner>> m_partners;
  std::vector<int> m_places;
};

}  // namespace platform::detail
