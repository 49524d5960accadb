// The pair cache that knows each entry's partners leaves Bullet's pair array exactly as Bullet's
// own walk over every pair does, through a long seeded run of adds, removes and entries taken
// out (pair order decides contact order, so the simulation depends on it); and what it keeps of
// entries stays bounded by the entries alive while Bullet makes and takes out new ones.

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

#include "platform/physics/PairCache.h"

namespace physics_test {
namespace {

std::vector<std::pair<int, int>> PairsOf(btOverlappingPairCache& cache) {
  std::vector<std::pair<int, int>> out;
  const btBroadphasePair* pairs = cache.getOverlappingPairArrayPtr();
  for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
    out.emplace_back(pairs[i].m_pProxy0->getUid(), pairs[i].m_pProxy1->getUid());
  }
  return out;
}

TEST(PairCache, LeavesThePairArrayAsBulletsOwnWalkDoes) {
  constexpr int kProxies = 60;
  std::vector<btBroadphaseProxy> proxies(kProxies);
  for (int i = 0; i < kProxies; ++i) {
    proxies[i].m_uniqueId = i + 1;
    proxies[i].m_collisionFilterGroup = proxies[i].m_collisionFilterMask = -1;
  }
  btHashedOverlappingPairCache plain;
  platform::detail::PairCache ours;
  std::mt19937 random(11);
  std::uniform_int_distribution<int> pick(0, kProxies - 1);
  for (int step = 0; step < 20000; ++step) {
    btBroadphaseProxy* a = &proxies[pick(random)];
    btBroadphaseProxy* b = &proxies[pick(random)];
    const unsigned op = random() % 10;
    if (op < 6) {
      if (a == b) continue;
      plain.addOverlappingPair(a, b);
      ours.addOverlappingPair(a, b);
    } else if (op < 9) {
      plain.removeOverlappingPair(a, b, nullptr);
      ours.removeOverlappingPair(a, b, nullptr);
    } else {
      // What taking an object out of the world does.
      plain.cleanProxyFromPairs(a, nullptr);
      plain.removeOverlappingPairsContainingProxy(a, nullptr);
      ours.cleanProxyFromPairs(a, nullptr);
      ours.removeOverlappingPairsContainingProxy(a, nullptr);
    }
    ASSERT_EQ(PairsOf(ours), PairsOf(plain)) << "step " << step;
  }
  EXPECT_GT(plain.getNumOverlappingPairs(), 100) << "the run kept a crowd of pairs";
}

TEST(PairCache, HoldsListsForTheEntriesAliveNotForEveryEntryEverMade) {
  // A broadphase as the physics world sets it up, with a floor that stays and crates that come,
  // touch the floor and their neighbours, and go, a few dozen at a time: Bullet gives every new
  // entry a new id. The lists held stay within a few pages, and every pair still goes with
  // its entry.
  platform::detail::PairCache cache;
  btDbvtBroadphase broadphase(&cache);
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  const auto add = [&](const btVector3& min, const btVector3& max) {
    return broadphase.createProxy(min, max, BOX_SHAPE_PROXYTYPE, nullptr, -1, -1, &dispatcher);
  };
  btBroadphaseProxy* floor = add(btVector3(-50, -1, -50), btVector3(50, 0.1f, 50));
  std::deque<btBroadphaseProxy*> crates;
  std::mt19937 random(3);
  std::uniform_real_distribution<float> coord(-6.0f, 6.0f);
  size_t mostHeld = 0;
  int mostPairs = 0;
  for (int made = 0; made < 6000; ++made) {
    const btVector3 at(coord(random), 0.0f, coord(random));
    crates.push_back(add(at - btVector3(1, 0, 1), at + btVector3(1, 1, 1)));
    if (crates.size() > 40) {
      broadphase.destroyProxy(crates.front(), &dispatcher);
      crates.pop_front();
    }
    broadphase.calculateOverlappingPairs(&dispatcher);
    mostHeld = std::max(mostHeld, cache.ListsHeld());
    mostPairs = std::max(mostPairs, cache.getNumOverlappingPairs());
  }
  EXPECT_GT(mostPairs, 80) << "crates touched the floor and each other";
  // The floor's page, the pages the last 40 ids span, and one being filled.
  EXPECT_LE(mostHeld, 4 * 256u);
  for (btBroadphaseProxy* crate : crates) broadphase.destroyProxy(crate, &dispatcher);
  EXPECT_EQ(cache.getNumOverlappingPairs(), 0) << "every pair went with its crate";
  broadphase.destroyProxy(floor, &dispatcher);  // the broadphase does not free its entries
}

}  // namespace
}  // namespace physics_test
