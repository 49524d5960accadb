// The touching-pair index agrees with an ordered map through a long seeded run of adds and
// erases (erasing from the middle of probe runs is where an open-addressed table goes wrong),
// and records keep their address while the table grows.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "platform/physics/PairTable.h"

namespace physics_test {
namespace {

using platform::detail::PairKey;
using platform::detail::PairTable;

struct Record {
  int value = 0;
};

TEST(PairTable, AgreesWithAnOrderedMapThroughAddsAndErases) {
  PairTable<Record> table;
  std::map<PairKey, Record*> model;
  std::mt19937 random(7);
  // Few distinct ids, so that keys collide, come back after being erased, and runs get long.
  std::uniform_int_distribution<uint64_t> id(1, 90);
  for (int step = 0; step < 40000; ++step) {
    uint64_t a = id(random), b = id(random);
    if (a == b) continue;
    const PairKey key{std::min(a, b), std::max(a, b)};
    if (random() % 3 == 0) {
      table.Erase(key);
      model.erase(key);
    } else {
      Record& r = table.FindOrAdd(key);
      const auto [it, added] = model.emplace(key, &r);
      if (added) {
        ASSERT_EQ(r.value, 0) << "a new record starts from default values, also a reused one";
        r.value = step + 1;
      } else {
        ASSERT_EQ(it->second, &r) << "the same record, where it was";
      }
    }
    ASSERT_EQ(table.Size(), model.size());
    if (step % 997 == 0) {
      for (const auto& [k, r] : model) ASSERT_EQ(table.Find(k), r);
    }
  }
  for (uint64_t lo = 1; lo <= 90; ++lo) {
    for (uint64_t hi = lo + 1; hi <= 90; ++hi) {
      const auto it = model.find({lo, hi});
      EXPECT_EQ(table.Find({lo, hi}), it == model.end() ? nullptr : it->second);
    }
  }
}

}  // namespace
}  // namespace physics_test
