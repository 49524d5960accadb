/*
 * Checks the stage counter, flags, item slots and single-instance rule of the in-game manager.
 * Each test works on one manager placed in the fixture's world, changes it through its public
 * calls and then compares the stored value with what subscribers received. Subscriptions hand over
 * the current value at once, so expected sequences and counts have to allow for that first
 * delivery.
 */
#include "stage/IngameManager.h"

#include <gtest/gtest.h>

#include "stage/ItemObject.h"
#include "tests/testkit/WorldFixture.h"

using game::IngameManager;
using Status = IngameManager::GameStatus;

namespace {

class IngameManagerTest : public testkit::WorldFixture {
 protected:
  IngameManager& Manager() {
    // Created on first use and not in a constructor, so that a test can still ask for the instance
    // while the world has no manager.
    if (!m_manager) m_manager = &world().CreateObject("Ingame").AddComponent<IngameManager>();
    return *m_manager;
  }
  game::ItemObject& Item(const std::string& name) {
    return world().CreateObject(name).AddComponent<game::ItemObject>();
  }
  IngameManager* m_manager = nullptr;
};

TEST_F(IngameManagerTest, ProceedCyclesThroughThreeStages) {
  // Past the last stage the count returns to 1, even from INT32_MAX, where adding one would
  // overflow. Values below the range simply count up: -3 becomes -2.
  const std::pair<int, int> kCases[] = {{1, 2}, {2, 3}, {3, 1}, {0, 1}, {-3, -2}, {INT32_MAX, 1}};
  for (auto [from, to] : kCases) {
    Manager().CurrentStageId().SetValue(from);
    Manager().ProceedStageId();
    EXPECT_EQ(Manager().CurrentStageId().Value(), to) << "from " << from;
  }
}

TEST_F(IngameManagerTest, RetryDeliversZeroThenTheStageAndResetsTwice) {
  Manager().CurrentStageId().SetValue(2);
  Manager().SetFlag(3);
  Manager().Status.SetValue(Status::GAMEOVER);
  std::vector<int> seen;
  auto sub = Manager().CurrentStageId().Subscribe([&](const int32_t& v) { seen.push_back(v); });
  int resets = 0;
  // Flag 3 is set, so the first delivery is 8 and is not counted as a reset.
  auto flagSub = Manager().Flags().Subscribe([&](const int32_t& v) {
    if (v == 0) ++resets;
  });
  Manager().Retry();
  EXPECT_EQ(seen, (std::vector<int>{2, 0, 2}));
  EXPECT_EQ(Manager().CurrentStageId().Value(), 2);
  EXPECT_EQ(Manager().Status.Value(), Status::PLAY);
  EXPECT_EQ(Manager().Flags().Value(), 0);
  EXPECT_EQ(resets, 1);  // the first reset clears the flags; the second finds 0 and notifies nobody
}

TEST_F(IngameManagerTest, AddItemFillsTheFirstEmptySlotAndRefusesWhenFull) {
  std::vector<game::ItemObject*> added;
  auto sub = Manager().OnAddItem().Subscribe([&](game::ItemObject* const& i) { added.push_back(i); });
  auto& a = Item("a");
  auto& b = Item("b");
  auto& c = Item("c");
  ASSERT_TRUE(Manager().AddItem(a));
  ASSERT_TRUE(Manager().AddItem(b));
  ASSERT_TRUE(Manager().AddItem(c));
  Manager().RemoveItem(1);
  auto& d = Item("d");
  ASSERT_TRUE(Manager().AddItem(d));
  EXPECT_EQ(Manager().GetItemList()[1].Get(), &d);
  // The slots now hold a, d, c and a again, which fills all four, so the next add must fail.
  ASSERT_TRUE(Manager().AddItem(a));  // the same item twice fills two slots
  added.clear();
  EXPECT_FALSE(Manager().AddItem(b));
  EXPECT_TRUE(added.empty());
}

TEST_F(IngameManagerTest, SlotOfADestroyedItemIsReused) {
  auto& a = Item("a");
  ASSERT_TRUE(Manager().AddItem(a));
  world().Destroy(a.GetGameObject());
  // The slot reads as empty once the frame has carried out the requested destruction.
  Frames(1);
  EXPECT_TRUE(Manager().IsSlotEmpty(0));
  auto& b = Item("b");
  ASSERT_TRUE(Manager().AddItem(b));
  EXPECT_EQ(Manager().GetItemList()[0].Get(), &b);
}

TEST_F(IngameManagerTest, RepeatedFlagWritesNotifyNobody) {
  int notifications = 0;
  auto sub = Manager().Flags().Subscribe([&](const int32_t&) { ++notifications; });
  // Drops the delivery made on subscribing. Of the four writes below, only the first set and the
  // last clear change the value, which gives 2.
  notifications = 0;
  Manager().SetFlag(2);
  Manager().SetFlag(2);
  Manager().ClearFlag(5);
  Manager().ClearFlag(2);
  EXPECT_EQ(notifications, 2);
}

TEST_F(IngameManagerTest, InstanceLogsWhenMissingAndDuplicatesRemoveThemselves) {
  EXPECT_EQ(IngameManager::Instance(world()), nullptr);
  EXPECT_TRUE(log().Contains("IngameManager"));
  auto& first = Manager();
  auto& second = world().CreateObject("Second").AddComponent<IngameManager>();
  // Taken before the frame runs, because the plain reference to the second manager is no longer
  // usable after its object is gone.
  platform::Ref<platform::GameObject> secondObject(second.GetGameObject());
  Frames(1);
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(IngameManager::Instance(world()), &first);
}

}  // namespace
