// The flat map agrees with std::unordered_map through long seeded runs of adds, erases,
// reserves and clears. An open-addressed table goes wrong where runs are long, where they wrap
// past the end of the array, and where runs of different homes meet: the hashes below make
// each of those common.

#include "platform/core/FlatMap.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

namespace {

enum class Spread { Mixed, OneHome, LastSlots, FourHomes };

struct TestHash {
  Spread spread = Spread::Mixed;
  uint64_t operator()(uint64_t key) const {
    switch (spread) {
      case Spread::Mixed: return platform::FlatHash<uint64_t>{}(key);
      case Spread::OneHome: return uint64_t{1} << 40;
      case Spread::LastSlots: return ~uint64_t{0} - (key % 2);  // the last slot, runs wrap round
      case Spread::FourHomes: return (key % 4) << 62;           // runs of one home run into the next
    }
    return 0;
  }
};

struct Case {
  const char* name;
  Spread spread;
  uint64_t keys;  // keys are 1..keys
};

constexpr Case kCases[] = {
    {"Mixed", Spread::Mixed, 300},
    {"OneHome", Spread::OneHome, 60},
    {"LastSlots", Spread::LastSlots, 60},
    {"FourHomes", Spread::FourHomes, 60},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FlatMapAgrees : public testing::TestWithParam<Case> {};

TEST_P(FlatMapAgrees, WithAnUnorderedMapThroughAddsErasesReservesAndClears) {
  const Case& c = GetParam();
  platform::FlatMap<uint64_t, uint64_t, TestHash> map(TestHash{c.spread});
  std::unordered_map<uint64_t, uint64_t> model;
  std::mt19937_64 random(1234);
  std::uniform_int_distribution<uint64_t> keyOf(1, c.keys);
  const auto checkAll = [&] {
    ASSERT_EQ(map.Size(), model.size());
    for (uint64_t key = 1; key <= c.keys; ++key) {
      const auto it = model.find(key);
      const uint64_t* value = map.Find(key);
      if (it == model.end()) {
        ASSERT_EQ(value, nullptr) << "key " << key;
      } else {
        ASSERT_NE(value, nullptr) << "key " << key;
        ASSERT_EQ(*value, it->second) << "key " << key;
      }
    }
    EXPECT_EQ(map.Find(0), nullptr) << "the empty key is never found";
  };
  for (int step = 1; step <= 30000; ++step) {
    const uint64_t key = keyOf(random);
    const uint64_t what = random() % 100;
    if (what < 40) {
      uint64_t erased = 0;
      const auto it = model.find(key);
      ASSERT_EQ(map.Erase(key, &erased), it != model.end()) << "step " << step;
      if (it != model.end()) {
        ASSERT_EQ(erased, it->second) << "the erased value is handed back";
        model.erase(it);
      }
    } else if (what < 98) {
      const auto [value, added] = map.FindOrAdd(key);
      const auto [it, modelAdded] = model.try_emplace(key, 0);
      ASSERT_EQ(added, modelAdded) << "step " << step;
      ASSERT_EQ(*value, it->second) << "a new value starts from Value{}, also in a slot used before";
      *value = it->second = static_cast<uint64_t>(step);
    } else if (what < 99) {
      map.Reserve(model.size() + random() % (2 * c.keys));
    } else if (step % 7 == 0) {
      map.Clear();
      model.clear();
    }
    ASSERT_EQ(map.Size(), model.size());
    map.Prefetch(key);
    if (step % 500 == 0) checkAll();
    if (HasFatalFailure()) return;
  }
  checkAll();
}

INSTANTIATE_TEST_SUITE_P(Hashes, FlatMapAgrees, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
