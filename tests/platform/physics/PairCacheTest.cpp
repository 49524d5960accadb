// The pair cache that knows each entry's partners leaves Bullet's pair array exactly as Bullet's
// own walk over every pair does, through a long seeded run of adds, removes and entries taken
// out (pair order decides contact order, so the simulation depends on it), with partner lists
// no more than the entries alive at once.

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
  std::deque<btCollisionObject> objects(kProxies);  // kept in place as more are made
  std::vector<btBroadphaseProxy> proxies(kProxies);
  int lastId = 0;
  for (int i = 0; i < kProxies; ++i) {
    ASSERT_EQ(objects[i].getUserIndex3(), -1) << "the cache keeps its list place there";
    proxies[i].m_clientObject = &objects[i];
    proxies[i].m_uniqueId = ++lastId;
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
      // Its place is taken by a new entry of a new object, as when a thing is made.
      a->m_clientObject = &objects.emplace_back();
      a->m_uniqueId = ++lastId;
    }
    ASSERT_EQ(PairsOf(ours), PairsOf(plain)) << "step " << step;
  }
  EXPECT_GT(plain.getNumOverlappingPairs(), 100) << "the run kept a crowd of pairs";
  // Some two thousand entries came and went: the partner lists are those of the most entries
  // alive at once, not one per entry ever made.
  EXPECT_GT(lastId, 1000);
  EXPECT_LE(ours.ListCount(), static_cast<size_t>(kProxies));
}

}  // namespace
}  // namespace physics_test
