// The pair cache that knows each entry's partners leaves Bullet's pair array exactly as Bullet's
// own walk over every pair does, through a long seeded run of adds, removes and entries taken
// out (pair order decides contact order, so the simulation depends on it).

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace physics_test
