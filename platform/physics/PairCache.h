#pragma once
// Internal to platform/physics: Bullet's hashed pair cache, which also knows each broadphase
// entry's partners. Taking an object out of Bullet walks every pair of the world twice (once
// to free the pairs' contact state, once to remove them); with thousands of resting things and
// something eaten or respawned every few steps that walk was a large part of a step. This
// cache visits only the entry's own pairs, in the order the walk would have met them, so what
// is freed and moved where is exactly what the walk leaves.

#include <btBulletCollisionCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::detail {

class PairCache final : public btHashedOverlappingPairCache {
 public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
  void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) override;
  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

  /// Partner lists held, empty or not (whole pages of them): bounded by the entries alive, not
  /// by every entry ever made.
  size_t ListsHeld() const;

  /// Appends the entries `proxy` has pairs with, in no particular order.
  void AppendPartners(const btBroadphaseProxy& proxy, std::vector<btBroadphaseProxy*>& partners);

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

  /// Lists by broadphase entry id, in pages of kPageSize ids. Bullet gives ids one after the
  /// other and never twice, so a table of lists indexed by id grew with every entry ever made;
  /// a page goes once every id of it has been taken out (an entry taken out has no partners
  /// left). What stays is the directory, one small slot per kPageSize ids ever made, read on
  /// every pair added or removed and so in cache.
  static constexpr int kPageBits = 8;
  static constexpr size_t kPageSize = size_t{1} << kPageBits;
  using Page = std::array<std::vector<Partner>, kPageSize>;
  struct PageSlot {
    std::unique_ptr<Page> lists;
    std::array<uint64_t, kPageSize / 64> out{};  // ids taken out
    size_t outCount = 0;
  };
  PageSlot& SlotOf(size_t id);
  void GrowDirectory(size_t page);
  /// Notes that `proxy` is out of the broadphase; frees its page once all of it is.
  void TakenOut(const btBroadphaseProxy* proxy);
  std::vector<PageSlot> m_pages;
  std::vector<int> m_places;
};

}  // namespace platform::detail
