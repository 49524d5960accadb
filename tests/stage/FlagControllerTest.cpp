// The stage's event table: which record a flag change launches, when its two delays play
// out, what its end does, and how it blocks pointer input meanwhile.

#include "stage/FlagController.h"

#include <gtest/gtest.h>

#include "tests/testkit/StageFixture.h"

namespace {

using game::FlagController;
using game::FlagInfo;
using platform::GameObject;

class FlagEvents : public testkit::StageFixture {
 protected:
  /// A controller with these records, started (PreFlags set, subscribed).
  FlagController& Controller(std::vector<FlagInfo> infos, std::vector<int> preFlags = {}) {
    FlagController& controller = MakeFlagController(std::move(infos), std::move(preFlags));
    Frames(1);
    return controller;
  }
  /// A record that nothing in these tests ever triggers.
  static FlagInfo Idle() { return FlagInfo{.EachFlag = 30}; }
};

TEST_F(FlagEvents, TheLowestQualifyingRecordIsTheOnlyOneLaunched) {
  GameObject& shownBy2 = MakeObject("ShownBy2", false);
  GameObject& shownBy5 = MakeObject("ShownBy5", false);
  FlagController& controller = Controller({Idle(), Idle(), FlagInfo{.EachFlag = 0, .AfterAniObj = shownBy2},
                                           Idle(), Idle(), FlagInfo{.EachFlag = 0, .AfterAniObj = shownBy5}});
  manager().SetFlag(0);
  EXPECT_TRUE(controller.FlagInfos[2].IsDone);
  EXPECT_FALSE(controller.FlagInfos[5].IsDone);

  // Record 2's end changes no flag, so record 5 never gets its turn.
  Frames(5);
  EXPECT_TRUE(shownBy2.ActiveSelf());
  EXPECT_FALSE(shownBy5.ActiveSelf());
  EXPECT_FALSE(controller.FlagInfos[5].IsDone);
}

// --- Trigger conditions, one record per case --------------------------------------------------

struct FlagOp {
  bool set;
  int flag;
};
FlagOp Set(int flag) { return {true, flag}; }
FlagOp Clear(int flag) { return {false, flag}; }

struct TriggerCase {
  const char* name;
  FlagInfo record;
  std::vector<FlagOp> ops;
  bool launches;
};

const TriggerCase kTriggerCases[] = {
    // Flag compares the whole set: 6 is flags 1 and 2 and nothing else.
    {"FlagSixByFlagsOneAndTwo", {.Flag = 6}, {Set(1), Set(2)}, true},
    {"FlagSixNotWithFlagZeroToo", {.Flag = 6}, {Set(0), Set(1), Set(2)}, false},
    {"FlagSixWhenClearingLeavesSix", {.Flag = 6}, {Set(0), Set(1), Set(2), Clear(0)}, true},
    // EachFlag wins over EachFlags: the array is not consulted at all.
    {"EachFlagAloneTriggers", {.EachFlag = 3, .EachFlags = {0, 1}}, {Set(3)}, true},
    {"EachFlagsIgnoredBesideEachFlag", {.EachFlag = 3, .EachFlags = {0, 1}}, {Set(0), Set(1)}, false},
    {"EachFlagsAllSet", {.EachFlags = {0, 1}}, {Set(0), Set(1)}, true},
    {"EachFlagsOneMissing", {.EachFlags = {0, 1}}, {Set(0), Set(2)}, false},
    // Without EachFlag and EachFlags only Flag can trigger.
    {"OnlyFlagWithoutEachTests", {.Flag = 1}, {Set(0)}, true},
    {"NoTestsNeverTrigger", {}, {Set(0), Set(1), Clear(0)}, false},
    {"PreInversionBlocks", {.EachFlag = 0, .PreInversionFlagNum = 4}, {Set(4), Set(0)}, false},
    {"PreInversionClearedLaterLets", {.EachFlag = 0, .PreInversionFlagNum = 4}, {Set(4), Set(0), Clear(4)}, true},
};

void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

class FlagTriggers : public FlagEvents, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(FlagTriggers, LaunchExactlyWhenTheConditionHolds) {
  const TriggerCase& c = GetParam();
  FlagController& controller = Controller({c.record});
  for (const FlagOp& op : c.ops) {
    if (op.set) {
      manager().SetFlag(op.flag);
    } else {
      manager().ClearFlag(op.flag);
    }
  }
  EXPECT_EQ(controller.FlagInfos[0].IsDone, c.launches);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlagTriggers, ::testing::ValuesIn(kTriggerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlagEvents, SettingAFlagThatIsAlreadySetReachesNobody) {
  // Even a record that may launch any number of times launches once: the repeated set is no
  // change, so the handler is not called (no second log line either).
  RecordingLogic& logic = MakeLogic();
  Controller({FlagInfo{.Flag = 1, .CanUpdateIsDone = false, .AfterExecutionLogic = logic}});
  log().Clear();
  manager().SetFlag(0);
  manager().SetFlag(0);
  Frames(3);
  EXPECT_EQ(logic.executions, 1);
  EXPECT_EQ(LogLines("PersonController").size(), 1u);
}

// --- Timing ------------------------------------------------------------------------------------

TEST_F(FlagEvents, AZeroDelayEventActsInLaterFramesNeverInsideTheFlagChange) {
  GameObject& camera = MakeObject("CameraTarget", false);
  GameObject& after = MakeObject("After", false);
  Controller({FlagInfo{.EachFlag = 0, .AfterFlagNum = 1, .OnSceneObject = camera, .AfterAniObj = after}});

  manager().SetFlag(0);
  EXPECT_FALSE(camera.ActiveSelf());
  EXPECT_FALSE(HasFlag(1));
  // Each delay is a one-shot timer, and a timer never fires in the frame it was started in.
  Frames(1);
  EXPECT_TRUE(camera.ActiveSelf());
  EXPECT_FALSE(after.ActiveSelf());
  EXPECT_FALSE(HasFlag(1));
  Frames(1);
  EXPECT_TRUE(after.ActiveSelf());
  EXPECT_TRUE(HasFlag(1));
}

TEST_F(FlagEvents, BothDelaysAreHonoured) {
  GameObject& camera = MakeObject("CameraTarget", false);
  GameObject& prop = MakeObject("Prop");
  GameObject& after = MakeObject("After", false);
  Controller({FlagInfo{.EachFlag = 0, .State = Status::CLEAR, .StartCameraTime = 0.5f, .StartAnimationTime = 1.0f,
                       .OnSceneObject = camera, .OffSceneObject = prop, .AfterAniObj = after}});
  manager().SetFlag(0);

  Seconds(0.45);
  EXPECT_FALSE(camera.ActiveSelf());
  Seconds(0.1);  // 0.55 s: the first delay is over
  EXPECT_TRUE(camera.ActiveSelf());
  EXPECT_TRUE(prop.ActiveSelf());
  EXPECT_FALSE(after.ActiveSelf());
  Seconds(0.9);  // 1.45 s
  EXPECT_TRUE(prop.ActiveSelf());
  EXPECT_EQ(manager().Status.Value(), Status::PLAY);
  Seconds(0.1);  // 1.55 s: the second delay is over too
  EXPECT_FALSE(prop.ActiveSelf());
  EXPECT_TRUE(after.ActiveSelf());
  EXPECT_EQ(manager().Status.Value(), Status::CLEAR);
}

// --- The end of an event -----------------------------------------------------------------------

TEST_F(FlagEvents, TheEndSetsFlagsInOrderAndTheNextRecordLaunchesInsideIt) {
  game::ItemObject& key = MakeItem("Key", 1);
  GameObject& shownBy1 = MakeObject("ShownBy1", false);
  // Record 0's end sets flag 1 (set = 3, record 1 does not match) and then clears flag 0
  // (set = 2, record 1 matches), all before it hands over the key.
  FlagController& controller = Controller({
      FlagInfo{.EachFlag = 0, .AfterFlagNum = 1, .DeleteFlagNum = 0, .GetItemObject = key},
      FlagInfo{.Flag = 2, .AfterAniObj = shownBy1},
  });
  std::vector<int32_t> seen;
  auto sub = manager().Flags().Subscribe([&](const int32_t& v) { seen.push_back(v); });
  bool nextLaunchedBeforeTheItem = false;
  auto itemSub = manager().OnAddItem().Subscribe([&](game::ItemObject* const&) {
    nextLaunchedBeforeTheItem = controller.FlagInfos[1].IsDone;
  });

  manager().SetFlag(0);
  Frames(2);
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 3, 2}));
  EXPECT_TRUE(controller.FlagInfos[1].IsDone);
  EXPECT_TRUE(nextLaunchedBeforeTheItem);
  EXPECT_EQ(SlotItem(0), &key);
  EXPECT_FALSE(key.GetGameObject().ActiveSelf());
  Frames(2);
  EXPECT_TRUE(shownBy1.ActiveSelf());
}

TEST_F(FlagEvents, AfterAFinalRecordNothingLaunchesButItsOwnEndStillRuns) {
  RecordingLogic& logic = MakeLogic();
  FlagController& controller = Controller({
      FlagInfo{.EachFlag = 0, .AfterFlagNum = 1, .State = Status::CLEAR, .CanStopEventSystem = false,
               .AfterExecutionLogic = logic},
      FlagInfo{.EachFlag = 1},
      FlagInfo{.EachFlag = 2},
  });
  manager().SetFlag(0);
  EXPECT_FALSE(controller.CanLaunchEvent);
  log().Clear();

  manager().SetFlag(2);
  Frames(3);
  EXPECT_EQ(manager().Status.Value(), Status::CLEAR);
  EXPECT_TRUE(HasFlag(1));
  EXPECT_EQ(logic.executions, 1);
  EXPECT_FALSE(controller.FlagInfos[1].IsDone);
  EXPECT_FALSE(controller.FlagInfos[2].IsDone);
  EXPECT_TRUE(LogLines("PersonController").empty());
  EXPECT_EQ(LogLines("AfterAnim").size(), 1u);
}

TEST_F(FlagEvents, PreFlagsThatSatisfyARecordLaunchItAtFirstEnable) {
  RecordingLogic& opening = MakeLogic("Opening");
  FlagController& controller = MakeFlagController({FlagInfo{.EachFlags = {0, 1}}}, {0, -1, 1});
  controller.PreLogics = {opening};
  log().Clear();
  Frames(1);
  EXPECT_EQ(flags(), FlagsOf({0, 1}));
  EXPECT_EQ(opening.executions, 1);
  EXPECT_TRUE(controller.FlagInfos[0].IsDone);
  // The handler first hears the flags the opening left, not each step towards them.
  EXPECT_EQ(LogLines("PersonController"), (std::vector<std::string>{"PersonController : flag = 11"}));
}

TEST_F(FlagEvents, ARecordThatDoesNotMarkItselfDoneLaunchesAgain) {
  RecordingLogic& logic = MakeLogic();
  FlagController& controller = Controller({FlagInfo{.EachFlag = 0, .CanUpdateIsDone = false, .AfterExecutionLogic = logic}});
  manager().SetFlag(0);
  Frames(3);
  manager().SetFlag(5);  // flag 0 is still set: the record qualifies again
  Frames(3);
  EXPECT_EQ(logic.executions, 2);
  EXPECT_FALSE(controller.FlagInfos[0].IsDone);
}

TEST_F(FlagEvents, LogLinesNameTheFlagsInBinaryAndTheStatusByName) {
  Controller({FlagInfo{.Flag = 6, .State = Status::GAMEOVER, .CanStopEventSystem = false}});
  log().Clear();
  manager().SetFlag(1);
  manager().SetFlag(2);
  Frames(2);
  EXPECT_EQ(LogLines("PersonController"),
            (std::vector<std::string>{"PersonController : flag = 10", "PersonController : flag = 110"}));
  EXPECT_EQ(LogLines("AfterAnim"),
            (std::vector<std::string>{"AfterAnim IngameManager.Instance.Status.Value = GAMEOVER"}));
}

TEST_F(FlagEvents, FlagThirtyOneIsLoggedAsThirtyTwoDigits) {
  Controller({});
  log().Clear();
  manager().SetFlag(31);
  EXPECT_EQ(LogLines("PersonController"),
            (std::vector<std::string>{"PersonController : flag = 1" + std::string(31, '0')}));
}

// --- Pointer input during events ---------------------------------------------------------------

TEST_F(FlagEvents, PointerInputIsOffFromLaunchUntilTheEndOfAPlayingEvent) {
  game::StaticObjects& bell = MakeStaticObject("Bell", {Entry{.IsTouchEvent = true, .TouchCountMax = 100}});
  Controller({FlagInfo{.EachFlag = 0, .StartAnimationTime = 1.0f}});
  manager().SetFlag(0);
  EXPECT_FALSE(dispatcher().Enabled());

  TapOn(bell.GetGameObject());
  EXPECT_EQ(bell.Objects[0].TouchCount, 0) << "a tap during the event must be dropped";
  Seconds(1.1);
  EXPECT_TRUE(dispatcher().Enabled());
  TapOn(bell.GetGameObject());
  EXPECT_EQ(bell.Objects[0].TouchCount, 1);
}

struct FinalCase {
  const char* name;
  bool canStopEventSystem;
  bool inputOnAfterwards;
};
void PrintTo(const FinalCase& c, std::ostream* os) { *os << c.name; }

class FinalRecords : public FlagEvents, public ::testing::WithParamInterface<FinalCase> {};

TEST_P(FinalRecords, LeavePointerInputAsTheLaunchSetIt) {
  const FinalCase& c = GetParam();
  // A record that keeps input on switches the dispatcher back on at its launch.
  dispatcher().SetEnabled(false);
  Controller({FlagInfo{.EachFlag = 0, .State = Status::CLEAR, .CanStopEventSystem = c.canStopEventSystem}});
  manager().SetFlag(0);
  EXPECT_EQ(dispatcher().Enabled(), c.inputOnAfterwards);
  Frames(3);
  EXPECT_EQ(manager().Status.Value(), Status::CLEAR);
  EXPECT_EQ(dispatcher().Enabled(), c.inputOnAfterwards);
}

INSTANTIATE_TEST_SUITE_P(Cases, FinalRecords,
                         ::testing::Values(FinalCase{"Blocking", true, false}, FinalCase{"Playable", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
