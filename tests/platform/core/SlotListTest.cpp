/*
 * Exercises a list that owns its items and records each item's index inside the item. Items go in
 * with PushBack and come back out as owning pointers with Take, which leaves a hole that Compact
 * closes by renumbering what follows. The tests keep raw pointers beside the list, so they can
 * name an item after ownership has moved into it.
 */
#include "platform/core/SlotList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct Item {
  explicit Item(std::string n) : name(std::move(n)) {}
  std::string name;
  size_t slot = platform::kNoSlot;
};

// Hands back a reference because the list writes the index as well as reading it: Take resets it
// to kNoSlot and Compact renumbers it.
struct ItemSlot {
  static size_t& Get(Item& item) { return item.slot; }
};

using Owning = platform::SlotList<std::unique_ptr<Item>, ItemSlot>;

std::string Names(const Owning& list) {
  std::string out;
  list.ForEach([&](const Item& item) { out += item.name; });
  return out;
}

TEST(SlotList, TakingKeepsOrderAndCompactionRenumbers) {
  Owning list;
  std::vector<Item*> items;
  for (const char* n : {"a", "b", "c", "d"}) {
    auto item = std::make_unique<Item>(n);
    items.push_back(item.get());
    list.PushBack(std::move(item));
  }
  auto taken = list.Take(*items[1]);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->slot, platform::kNoSlot);
  EXPECT_FALSE(list.Contains(*taken));
  EXPECT_EQ(list.Take(*taken), nullptr) << "taking twice finds nothing";
  EXPECT_EQ(Names(list), "acd");
  EXPECT_EQ(list.Size(), 3u);

  list.Compact();
  EXPECT_EQ(Names(list), "acd");
  // d was pushed fourth, at index 3; closing the hole left by b moves it to 2.
  EXPECT_EQ(items[3]->slot, 2u);
  // After renumbering, taking still finds the right entry, and a foreign item is refused
  // even when its stale index points inside the list.
  auto stranger = std::make_unique<Item>("x");
  stranger->slot = 0;
  EXPECT_EQ(list.Take(*stranger), nullptr);
  EXPECT_NE(list.Take(*items[3]), nullptr);
  list.PushBack(std::move(taken));
  EXPECT_EQ(Names(list), "acb");
  EXPECT_EQ(list.FindFirst([](const Item& i) { return i.name != "a"; })->name, "c");
}

TEST(SlotList, WalkSkipsWhatLeavesBeforeItsTurnAndNotWhatJoins) {
  Owning list;
  std::vector<Item*> items;
  for (const char* n : {"a", "b", "c"}) {
    auto item = std::make_unique<Item>(n);
    items.push_back(item.get());
    list.PushBack(std::move(item));
  }
  std::string seen;
  std::unique_ptr<Item> gone;
  list.ForEach([&](Item& item) {
    seen += item.name;
    if (item.name == "a") {
      // Holding b in gone keeps the item alive past the walk, so its absence from seen comes from
      // leaving the list and not from being destroyed.
      gone = list.Take(*items[1]);
      list.PushBack(std::make_unique<Item>("z"));
    }
  });
  EXPECT_EQ(seen, "ac");
  EXPECT_EQ(Names(list), "acz");
}

}  // namespace
