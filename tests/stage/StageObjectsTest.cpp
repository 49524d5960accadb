// Touchable stage objects driven through the real pointer path: taps on fixed objects and
// items, drops of bar items on fixed objects, and what each changes on the stage.

#include "stage/StaticObjects.h"

#include <gtest/gtest.h>

#include "stage/ItemObject.h"
#include "tests/testkit/StageFixture.h"

namespace {

using game::ItemObject;
using game::StaticObjects;
using platform::GameObject;
using platform::Ref;
using Entry = game::StaticObjects::Object;

/// Runs a hook when its object is shown, to look at the stage at that very moment.
class ShowProbe final : public platform::Behaviour {
 public:
  // Empty until a test assigns it. Calling an empty std::function throws, so OnEnable checks it
  // first.
  std::function<void()> onShown;
  void OnEnable() override {
    if (onShown) onShown();
  }
};

// Base of all the suites below. A test describes a stage object by its list of entries, taps it or
// drags a bar slot onto it, then reads back flags, slots, shown objects and run counts.
class StageObjects : public testkit::StageFixture {
 protected:
  /// Emissions of the stage state's OnAddItem (each opens the item popup in the game).
  std::vector<ItemObject*> added;
  // Declared after added, which its handler fills, so it is built later and destroyed earlier than
  // the vector. The handler also captures this, so the fixture must stay where it is.
  platform::Subscription addedSub =
      manager().OnAddItem().Subscribe([this](ItemObject* const& item) { added.push_back(item); });
};

// --- Taps ---------------------------------------------------------------------------------------

TEST_F(StageObjects, TapsWithinHalfASecondOfAnAcceptedTapAreDropped) {
  // A TouchCountMax of 100 keeps these taps below completion, so TouchCount is simply the number
  // of taps accepted.
  StaticObjects& bell = MakeStaticObject("Bell", {Entry{.IsTouchEvent = true, .TouchCountMax = 100}});
  TapOn(bell.GetGameObject());  // accepted at t
  EXPECT_EQ(bell.Objects[0].TouchCount, 1);
  // Seventeen frames and the one the tap itself takes make 18, which is 0.3 s at 60 frames a
  // second.
  Frames(17);
  TapOn(bell.GetGameObject());  // t + 0.3 s
  EXPECT_EQ(bell.Objects[0].TouchCount, 1);
  Frames(17);
  // This tap comes only 0.3 s after the dropped one, yet it counts: the half second runs from the
  // last accepted tap, and a dropped tap does not start it again.
  TapOn(bell.GetGameObject());  // t + 0.6 s
  EXPECT_EQ(bell.Objects[0].TouchCount, 2);
}

// With TouchCountMax 2, taps 1 and 2 raise the count, run the Before logic and switch OnObject and
// OffObject. Tap 3 finds the count used up and completes the entry: flag, item, After logic and
// the remaining objects.
TEST_F(StageObjects, CountedTapsOnlyShowAndHideUntilTheTapAfterTheCount) {
  GameObject& lamp = MakeObject("Lamp", false);
  GameObject& shade = MakeObject("Shade");
  GameObject& glow = MakeObject("Glow", false);
  GameObject& spawned = MakeObject("Spawned", false);
  ItemObject& key = MakeItem("Key", 1);
  // The key is hidden from the start, so it can reach the bar only through the box's entry. Being
  // inactive does not keep an item from being collected that way.
  key.GetGameObject().SetActive(false);
  RecordingLogic& before = MakeLogic("Before");
  RecordingLogic& after = MakeLogic("After");
  StaticObjects& box = MakeStaticObject(
      "Box", {Entry{.IsTouchEvent = true, .InstantiateObject = spawned, .OnObject = lamp, .OffObject = shade,
                    .AfterAniObj = glow, .OnTouchFlagNum = 3, .TouchItemObject = key,
                    .BeforeTouchExecutionLogic = before, .AfterTouchExecutionLogic = after, .TouchCountMax = 2}});
  Frames(1);
  // A reference into the box's own list, so each check reads the live entry. It would dangle if
  // Objects were resized.
  const Entry& entry = box.Objects[0];

  for (int tap = 1; tap <= 2; ++tap) {
    SCOPED_TRACE("tap " + std::to_string(tap));
    // Both objects are put back before each tap. Otherwise the second round would pass on what the
    // first tap had left behind.
    lamp.SetActive(false);
    shade.SetActive(true);
    TapOn(box.GetGameObject());
    EXPECT_TRUE(lamp.ActiveSelf());
    EXPECT_FALSE(shade.ActiveSelf());
    EXPECT_EQ(before.executions, tap);
    EXPECT_EQ(entry.TouchCount, tap);
    EXPECT_FALSE(HasFlag(3));
    EXPECT_EQ(SlotItem(0), nullptr);
    EXPECT_EQ(after.executions, 0);
    EXPECT_FALSE(glow.ActiveSelf());
    EXPECT_FALSE(spawned.ActiveSelf());
    EXPECT_FALSE(entry.IsAction);
    EXPECT_TRUE(box.CanTouch);
    // Without this wait the next tap would fall within the half second and be dropped, and the
    // count would lag behind the loop.
    WaitOutTapThrottle();
  }

  TapOn(box.GetGameObject());
  EXPECT_TRUE(HasFlag(3));
  EXPECT_EQ(SlotItem(0), &key);
  EXPECT_EQ(after.executions, 1);
  EXPECT_TRUE(glow.ActiveSelf());
  EXPECT_TRUE(spawned.ActiveSelf());
  EXPECT_TRUE(entry.IsAction);
  // Every later tap completes again.
  WaitOutTapThrottle();
  // IsAction is already true here and does not stop a tap from completing. It bars only drops, and
  // only on entries marked IsDragedOnlyOne.
  TapOn(box.GetGameObject());
  EXPECT_EQ(after.executions, 2);
}

// Entries are handled in list order, and each tests its PreFlagNum when its turn comes, not when
// the tap begins. The order of the list therefore decides whether a chain completes in one tap or
// needs another.
TEST_F(StageObjects, AnEntryNeedingTheFlagAnEarlierEntrySetsCompletesInTheSameTap) {
  std::vector<std::string> order;
  RecordingLogic& first = MakeLogic("First");
  RecordingLogic& second = MakeLogic("Second");
  first.onExecute = [&] { order.push_back("first"); };
  second.onExecute = [&] { order.push_back("second"); };
  StaticObjects& forward = MakeStaticObject(
      "Forward", {Entry{.IsTouchEvent = true, .OnTouchFlagNum = 0, .AfterTouchExecutionLogic = first},
                  Entry{.IsTouchEvent = true, .PreFlagNum = 0, .OnTouchFlagNum = 1, .AfterTouchExecutionLogic = second}});
  TapOn(forward.GetGameObject());
  // The whole mask is compared, so a stray flag fails the test as surely as a missing one.
  EXPECT_EQ(flags(), FlagsOf({0, 1}));
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));

  // The other way round the earlier entry has already been refused when the flag appears.
  StaticObjects& backward = MakeStaticObject(
      "Backward", {Entry{.IsTouchEvent = true, .PreFlagNum = 3, .OnTouchFlagNum = 4},
                   Entry{.IsTouchEvent = true, .OnTouchFlagNum = 3}});
  // No wait is needed after the previous tap: the half-second limit is kept for each object, and
  // this is a different one.
  TapOn(backward.GetGameObject());
  EXPECT_TRUE(HasFlag(3));
  EXPECT_FALSE(HasFlag(4));
}

TEST_F(StageObjects, ATapFromInsideItsOwnHandlerFindsTheObjectBusy) {
  RecordingLogic& echo = MakeLogic("Echo");
  StaticObjects& bell = MakeStaticObject(
      "Bell", {Entry{.IsTouchEvent = true, .BeforeTouchExecutionLogic = echo, .TouchCountMax = 100}});
  // Set only now because the hook needs the bell, which in turn was built with echo. The hook
  // calls TouchEvent while the outer tap is still running its Before logic; if that call were
  // accepted, the logic would run again from inside itself.
  echo.onExecute = [&] { bell.TouchEvent(); };
  TapOn(bell.GetGameObject());
  EXPECT_EQ(bell.Objects[0].TouchCount, 1);
  EXPECT_EQ(echo.executions, 1);
  // The busy state ends with the tap, so the object can be touched again afterwards.
  EXPECT_TRUE(bell.CanTouch);
}

// The first entry has TouchCountMax 1, so the first tap only counts and the second completes and
// destroys. The second entry has no count and runs on both taps, which gives its logic two
// executions.
TEST_F(StageObjects, IsDestroyRemovesTheObjectAfterItsCompletedAction) {
  RecordingLogic& other = MakeLogic();
  StaticObjects& vase = MakeStaticObject(
      "Vase", {Entry{.IsTouchEvent = true, .IsDestroy = true, .OnTouchFlagNum = 0, .TouchCountMax = 1},
               Entry{.IsTouchEvent = true, .AfterTouchExecutionLogic = other}});
  // A Ref tests false once its object is destroyed, so it can still be asked after the second tap.
  // The plain reference vase must not be used from then on.
  const Ref<GameObject> vaseObject(vase.GetGameObject());
  TapOn(*vaseObject);  // only counted: nothing destroyed
  EXPECT_TRUE(vaseObject);
  WaitOutTapThrottle();
  TapOn(*vaseObject);
  EXPECT_TRUE(HasFlag(0));
  EXPECT_EQ(other.executions, 2) << "the entries after the destroying one still run in that tap";
  EXPECT_FALSE(vaseObject);
}

// --- Items ---------------------------------------------------------------------------------------

TEST_F(StageObjects, TappingAnItemPutsItInTheBarThenChangesTheStage) {
  GameObject& shown = MakeObject("Shown", false);
  GameObject& deleted = MakeObject("Deleted");
  GameObject& hidden = MakeObject("HiddenOnGet");
  ItemObject& key = MakeItem("Key", 1);
  key.OnFlagNum = 2;
  key.OffFlagNum = 4;
  key.ShowObject = shown;
  key.DeleteObject = deleted;
  key.HideObjectsOnGet = {hidden};
  // Flag 4 is set beforehand so that its clearing by OffFlagNum shows: the mask goes from {4} to
  // {2}.
  manager().SetFlag(4);
  // Starts at a value that differs from FlagsOf({4}), so the last check also fails if the event
  // never fires.
  int32_t flagsWhenAdded = -1;
  auto sub = manager().OnAddItem().Subscribe([&](ItemObject* const&) { flagsWhenAdded = flags(); });

  Frames(1);
  TapOn(key.GetGameObject());
  EXPECT_EQ(SlotItem(0), &key);
  EXPECT_TRUE(SlotShown(0));
  EXPECT_EQ(slotImage(0).GetSprite(), key.GetItemIcon());
  EXPECT_FALSE(key.GetGameObject().ActiveSelf());
  EXPECT_FALSE(hidden.ActiveSelf());
  EXPECT_TRUE(shown.ActiveSelf());
  EXPECT_FALSE(deleted.ActiveSelf());
  EXPECT_EQ(flags(), FlagsOf({2}));
  // The popup opens before the item's flags change.
  EXPECT_EQ(flagsWhenAdded, FlagsOf({4}));
}

TEST_F(StageObjects, AFullBarLeavesTheItemWhereItIs) {
  // Every slot gets an item. The ids start at 10 to stay clear of the extra item's id 1.
  for (int i = 0; i < kSlots; ++i) GiveItem("Held" + std::to_string(i), 10 + i);
  GameObject& shown = MakeObject("Shown", false);
  ItemObject& extra = MakeItem("Extra", 1);
  extra.OnFlagNum = 7;
  extra.OffFlagNum = 6;
  extra.ShowObject = shown;
  // Set so that a wrongly applied OffFlagNum would be noticed; a flag that was never set could not
  // show it.
  manager().SetFlag(6);
  Frames(1);
  // Forgets whatever filling the bar has reported, so anything in the list later comes from the
  // tap.
  added.clear();

  TapOn(extra.GetGameObject());
  EXPECT_TRUE(extra.GetGameObject().ActiveSelf());
  EXPECT_EQ(flags(), FlagsOf({6}));
  EXPECT_FALSE(shown.ActiveSelf());
  EXPECT_TRUE(added.empty());

  // Once a slot is free the same item can be tapped again.
  manager().RemoveItem(2);
  WaitOutTapThrottle();
  TapOn(extra.GetGameObject());
  // Slot 2 is the only free one, so the item lands there. Its flag changes, held back by the
  // refusal, now apply: {6} becomes {7}.
  EXPECT_EQ(SlotItem(2), &extra);
  EXPECT_EQ(flags(), FlagsOf({7}));
}

// The three ways an item can be collected: tapped directly, given by a stage object's entry, or
// given by a flag event. The lock has to hold on each of them.
enum class Route { Tap, StageObject, FlagEvent };
struct LockedCase {
  const char* name;
  Route route;
  // Whether the flag named by PreFlagNum is set. Both values must give the same result.
  bool flag5Set;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LockedCase. Failures then print the case's name instead of its raw bytes.
void PrintTo(const LockedCase& c, std::ostream* os) { *os << c.name; }

class LockedItem : public StageObjects, public ::testing::WithParamInterface<LockedCase> {};

// PreFlagNum other than -1 locks the item for good; the flag it names is not consulted.
TEST_P(LockedItem, CanNeverBeCollected) {
  const LockedCase& c = GetParam();
  ItemObject& gem = MakeItem("Gem", 1);
  gem.PreFlagNum = 5;
  // A collected gem would set flag 7, so the flag staying clear is a second sign, beside the empty
  // slot, that nothing was taken.
  gem.OnFlagNum = 7;
  if (c.flag5Set) manager().SetFlag(5);
  switch (c.route) {
    case Route::Tap:
      Frames(1);
      TapOn(gem.GetGameObject());
      break;
    case Route::StageObject: {
      // The chest sets flag 8 itself when its entry completes. That tells a refused gem apart from
      // a tap that never arrived.
      StaticObjects& chest = MakeStaticObject("Chest", {Entry{.IsTouchEvent = true, .OnTouchFlagNum = 8, .TouchItemObject = gem}});
      TapOn(chest.GetGameObject());
      ASSERT_TRUE(HasFlag(8)) << "the chest's entry must have completed";
      break;
    }
    case Route::FlagEvent:
      // Flag 9 starts the event and flag 8 marks its end. The frames run after setting flag 9 give
      // the event time to finish before the gem is checked.
      MakeFlagController({game::FlagInfo{.EachFlag = 9, .AfterFlagNum = 8, .GetItemObject = gem}});
      Frames(1);
      manager().SetFlag(9);
      Frames(3);
      ASSERT_TRUE(HasFlag(8)) << "the event must have ended";
      break;
  }
  EXPECT_TRUE(gem.GetGameObject().ActiveSelf());
  EXPECT_EQ(SlotItem(0), nullptr);
  EXPECT_FALSE(HasFlag(7));
  EXPECT_TRUE(added.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LockedItem,
                         ::testing::Values(LockedCase{"TapFlagClear", Route::Tap, false},
                                           LockedCase{"TapFlagSet", Route::Tap, true},
                                           LockedCase{"StageObjectFlagClear", Route::StageObject, false},
                                           LockedCase{"StageObjectFlagSet", Route::StageObject, true},
                                           LockedCase{"FlagEventFlagClear", Route::FlagEvent, false},
                                           LockedCase{"FlagEventFlagSet", Route::FlagEvent, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Drops ---------------------------------------------------------------------------------------

struct RefusedCase {
  // Also becomes the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  int itemId;
  std::vector<int> flagsBefore;
  // Holds only the conditions that refuse the drop. The test itself adds the effects that must not
  // happen.
  Entry entry;
};

// Each row breaks one condition only. WrongItem offers item 4 where 3 is wanted; the other rows
// offer the right item 3, so the refusal can come only from the missing flag, the set inversion
// flag or the action already done.
const RefusedCase kRefusedCases[] = {
    {"WrongItem", 4, {}, {.UnlockedItemId = 3}},
    {"PreFlagMissing", 3, {}, {.UnlockedItemId = 3, .PreFlagNum = 1}},
    {"PreInversionFlagSet", 3, {2}, {.UnlockedItemId = 3, .PreInversionFlagNum = 2}},
    {"DropOnceAlreadyUsed", 3, {}, {.UnlockedItemId = 3, .IsDragedOnlyOne = true, .IsAction = true}},
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedDrop : public StageObjects, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedDrop, ChangesNothing) {
  const RefusedCase& c = GetParam();
  GameObject& opened = MakeObject("Opened", false);
  GameObject& lid = MakeObject("Lid");
  ItemObject& reward = MakeItem("Reward", 9);
  // A copy, because the table is shared by all cases and constant, while the objects filled in
  // below belong to this test's world.
  Entry entry = c.entry;
  entry.DragedOnObject = opened;
  entry.DragedOffObject = lid;
  entry.OnDropFlagNum = 6;
  entry.IsRemoveItem = true;
  entry.DropItemObject = reward;
  StaticObjects& lock = MakeStaticObject("Lock", {entry});
  ItemObject& held = GiveItem("Held", c.itemId);
  for (int flag : c.flagsBefore) manager().SetFlag(flag);
  // Taken after the case's own flags are set, so the comparison covers only what the drop does.
  const int32_t before = flags();
  added.clear();

  DragSlotTo(0, lock.GetGameObject());
  EXPECT_EQ(flags(), before);
  EXPECT_FALSE(opened.ActiveSelf());
  EXPECT_TRUE(lid.ActiveSelf());
  EXPECT_EQ(SlotItem(0), &held);
  EXPECT_TRUE(SlotShown(0));
  EXPECT_TRUE(added.empty());
  // Compared with the case's starting value rather than false, since DropOnceAlreadyUsed begins
  // with IsAction true.
  EXPECT_EQ(lock.Objects[0].IsAction, c.entry.IsAction);
  EXPECT_TRUE(lock.CanTouch);
  // The refused drop is simply lost; the drag end returns the icon.
  EXPECT_FALSE(slot(0).DraggingObject);
  EXPECT_TRUE(slotImage(0).Enabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedDrop, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StageObjects, ADropThatRemovesTheItemEmptiesItsSlotBeforeShowingAnything) {
  ItemObject& first = GiveItem("First", 1);
  ItemObject& second = GiveItem("Second", 2);
  ItemObject& third = GiveItem("Third", 3);
  GameObject& opened = MakeObject("Opened", false);
  StaticObjects& door = MakeStaticObject(
      "Door", {Entry{.UnlockedItemId = 2, .DragedOnObject = opened, .OnDropFlagNum = 0, .IsRemoveItem = true}});
  // Each field starts at the opposite of what the test expects, so a check can pass only if the
  // probe really wrote it.
  struct Seen {
    bool called = false;
    bool slotShown = true;
    bool slotEmpty = false;
    bool copyPresent = true;
    bool slotHoldsItem = true;
  } seen;
  // The object is still inactive, so the hook is in place before it is first shown. It then runs
  // in the middle of the drop and records the slot at that moment; checks made after the drag
  // could not tell which step came first.
  opened.AddComponent<ShowProbe>().onShown = [&] {
    seen.called = true;
    seen.slotShown = SlotShown(1);
    seen.slotEmpty = manager().IsSlotEmpty(1);
    seen.copyPresent = static_cast<bool>(slot(1).DraggingObject);
    seen.slotHoldsItem = static_cast<bool>(slot(1).Item);
  };
  Frames(1);

  DragSlotTo(1, door.GetGameObject());
  ASSERT_TRUE(seen.called);
  EXPECT_FALSE(seen.slotShown);
  EXPECT_TRUE(seen.slotEmpty);
  EXPECT_FALSE(seen.copyPresent);
  EXPECT_FALSE(seen.slotHoldsItem);

  EXPECT_TRUE(HasFlag(0));
  EXPECT_EQ(world().Find("Dragging Object"), nullptr);
  // No compaction: the neighbours keep their places.
  EXPECT_EQ(SlotItem(0), &first);
  EXPECT_EQ(SlotItem(1), nullptr);
  EXPECT_EQ(SlotItem(2), &third);
  EXPECT_TRUE(SlotShown(0));
  EXPECT_FALSE(SlotShown(1));
  EXPECT_TRUE(SlotShown(2));
  EXPECT_EQ(slot(2).Item.Get(), &third);
  // The removed item stays hidden on the stage; it does not come back.
  EXPECT_FALSE(second.GetGameObject().ActiveSelf());
}

struct OrderCase {
  const char* name;
  bool firstRemoves;
  // The logics expected to run, in order.
  std::vector<std::string> acted;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class DropOrder : public StageObjects, public ::testing::WithParamInterface<OrderCase> {};

// Each entry's drop handler reads the dragged slot's item afresh: once an entry has taken the
// item out of the bar, the later entries of the same drop find none. Entries that take no taps
// (IsTouchEvent false) still take drops.
TEST_P(DropOrder, EveryEntryRunsInOrderAndSeesTheSlotAsItIsNow) {
  const OrderCase& c = GetParam();
  std::vector<std::string> acted;
  RecordingLogic& a = MakeLogic("A");
  RecordingLogic& b = MakeLogic("B");
  a.onExecute = [&] { acted.push_back("A"); };
  b.onExecute = [&] { acted.push_back("B"); };
  StaticObjects& altar = MakeStaticObject(
      "Altar", {Entry{.UnlockedItemId = 1, .IsRemoveItem = c.firstRemoves, .AfterDropExecutionLogic = a},
                Entry{.UnlockedItemId = 1, .AfterDropExecutionLogic = b}});
  GiveItem("Candle", 1);
  // When the first entry removes the candle, the second finds slot 0 empty, its wanted id 1
  // matches nothing, and only A is recorded. When the candle stays, both entries match it and A
  // and B run.
  DragSlotTo(0, altar.GetGameObject());
  EXPECT_EQ(acted, c.acted);
  // Only the first entry can remove the item, so the slot ends up empty exactly when firstRemoves
  // is true.
  EXPECT_EQ(manager().IsSlotEmpty(0), c.firstRemoves);
}

INSTANTIATE_TEST_SUITE_P(Cases, DropOrder,
                         ::testing::Values(OrderCase{"FirstKeepsTheItem", false, {"A", "B"}},
                                           OrderCase{"FirstRemovesTheItem", true, {"A"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StageObjects, ADropThatStartsABlockingEventStillEndsTheDrag) {
  // Dropping the key on the door starts a scene during which input is off; the drag that
  // made the drop must still end as usual rather than leave its icon on the screen.
  StaticObjects& door = MakeStaticObject("Door", {Entry{.UnlockedItemId = 1, .OnDropFlagNum = 0}});
  // The event waits one second after flag 0 is set, so input is still off when the checks below
  // run.
  MakeFlagController({game::FlagInfo{.EachFlag = 0, .StartAnimationTime = 1.0f}});
  ItemObject& key = GiveItem("Key", 1);
  DragSlotTo(0, door.GetGameObject());
  ASSERT_TRUE(HasFlag(0));
  // Confirms that the event really has switched input off; without that, the checks below would
  // only cover an ordinary drag.
  EXPECT_FALSE(dispatcher().Enabled());
  EXPECT_EQ(world().Find("Dragging Object"), nullptr);
  EXPECT_TRUE(slotImage(0).Enabled());
  EXPECT_FALSE(key.IsDragging.Value());
  // The entry does not set IsRemoveItem, so the key goes back to its slot.
  EXPECT_EQ(SlotItem(0), &key);
}

TEST_F(StageObjects, ADropOnceEntryRefusesDropsAfterAnyCompletedAction) {
  RecordingLogic& tapped = MakeLogic("Tapped");
  RecordingLogic& dropped = MakeLogic("Dropped");
  // Takes both taps and drops with one entry, so the two share a single IsAction.
  StaticObjects& statue = MakeStaticObject(
      "Statue", {Entry{.UnlockedItemId = 1, .IsTouchEvent = true, .IsDragedOnlyOne = true,
                       .AfterTouchExecutionLogic = tapped, .AfterDropExecutionLogic = dropped}});
  // Takes drops only, to show that a completed drop uses up the entry just as a tap does.
  StaticObjects& well = MakeStaticObject(
      "Well", {Entry{.UnlockedItemId = 1, .IsDragedOnlyOne = true, .AfterDropExecutionLogic = dropped}});
  // Neither entry removes the coin, so the same slot can be dragged three times.
  GiveItem("Coin", 1);

  TapOn(statue.GetGameObject());
  ASSERT_EQ(tapped.executions, 1);
  DragSlotTo(0, statue.GetGameObject());
  EXPECT_EQ(dropped.executions, 0) << "a completed tap uses up a drop-once entry";

  DragSlotTo(0, well.GetGameObject());
  DragSlotTo(0, well.GetGameObject());
  // Both objects share this logic. The statue added nothing, so the one execution is the first
  // drop on the well and the second drop was refused.
  EXPECT_EQ(dropped.executions, 1);
}

}  // namespace
