// When routines stop, and that stopping from inside a routine is safe.

#include <gtest/gtest.h>

#include "tests/platform/routine/RoutineFixture.h"

using platform::Routine;
using platform::RoutineHandle;
using platform::StartRoutine;
using platform::WaitNextFrame;
using routine_test::Guard;
using routine_test::Host;
using Log = std::vector<std::string>;

namespace {

// The loop has no exit, so "~inner" can reach the log only when the suspended frame is destroyed
// from outside.
Routine Ticker(Log* log, int* ticks) {
  Guard guard{log, "inner"};
  for (;;) {
    co_await WaitNextFrame{};
    ++*ticks;
  }
}

// Awaits a routine that doesn't return, so "outer went on" in the log would mean a stop had
// resumed the caller instead of destroying it.
Routine Chain(Log* log, int* ticks) {
  Guard guard{log, "outer"};
  co_await Ticker(log, ticks);
  log->push_back("outer went on");
}

enum class Cause { DeactivateObject, DeactivateParent, DestroyBehaviour, DestroyObject, StopAll, StopHandle, DisableBehaviour };

// The expected tick total is 2 + ticksAfterRequest: 2 when the stop acts at once, 3 when
// destruction waits for the end of the frame, and 5 for disabling, where the three further frames
// all tick.
struct StopCase {
  const char* name;
  Cause cause;
  bool stops;
  int ticksAfterRequest;  // frames the routine still runs after the request
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

const StopCase kStopCases[] = {
    {"DeactivateObject", Cause::DeactivateObject, true, 0},
    {"DeactivateParent", Cause::DeactivateParent, true, 0},
    // Destruction takes effect at the end of the frame: the routine runs in that frame.
    {"DestroyBehaviour", Cause::DestroyBehaviour, true, 1},
    {"DestroyObject", Cause::DestroyObject, true, 1},
    {"StopAll", Cause::StopAll, true, 0},
    {"StopHandle", Cause::StopHandle, true, 0},
    {"DisablingTheBehaviourDoesNotStop", Cause::DisableBehaviour, false, 3},
};

class StopRoutines : public routine_test::RoutineFixture,
                     public ::testing::WithParamInterface<StopCase> {};

// The owner sits under a parent so that one case can deactivate it through the hierarchy alone.
// Two frames first bring the chain to a known state, suspended inside Ticker with two ticks, and
// then the cause is applied between frames.
TEST_P(StopRoutines, StopDestroysTheWholeChainInnermostFirst) {
  const StopCase& c = GetParam();
  platform::GameObject& parent = world().CreateObject("Parent");
  Host& host = MakeHost("Host", &parent.GetTransform());
  int ticks = 0;
  RoutineHandle handle = StartRoutine(host, Chain(&log, &ticks));
  Frames(2);
  ASSERT_EQ(ticks, 2);

  switch (c.cause) {
    case Cause::DeactivateObject: host.GetGameObject().SetActive(false); break;
    case Cause::DeactivateParent: parent.SetActive(false); break;
    case Cause::DestroyBehaviour: world().Destroy(host); break;
    case Cause::DestroyObject: world().Destroy(host.GetGameObject()); break;
    case Cause::StopAll: platform::StopAllRoutines(host); break;
    case Cause::StopHandle: platform::StopRoutine(handle); break;
    case Cause::DisableBehaviour: host.SetEnabled(false); break;
  }
  // Three frames are more than the slowest stop needs, so a routine that outlives its request
  // shows up as extra ticks.
  Frames(3);
  EXPECT_EQ(ticks, 2 + c.ticksAfterRequest);
  EXPECT_EQ(handle.IsRunning(), !c.stops);
  // The order matters: the nested frame must go before the frame awaiting it. In the disabling
  // case the log is still empty here, because the chain is destroyed later, with the World.
  EXPECT_EQ(log, c.stops ? (Log{"~inner", "~outer"}) : Log{});
}

INSTANTIATE_TEST_SUITE_P(Routine, StopRoutines, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

class StopRoutinesOfOneOwner : public routine_test::RoutineFixture {};

// Both routines of `gone` add to one counter, so it rises by two a frame: 2 after the first frame
// and 4 after the second, in which the owner is still alive until the end. `elsewhere` ticks
// through all four frames.
TEST_F(StopRoutinesOfOneOwner, OthersOnTheSameObjectAndElsewhereGoOn) {
  Host& gone = MakeHost("Shared");
  Host& neighbour = gone.GetGameObject().AddComponent<Host>();
  Host& elsewhere = MakeHost("Elsewhere");
  int goneTicks = 0, neighbourTicks = 0, elsewhereTicks = 0;
  StartRoutine(gone, Ticker(&log, &goneTicks));
  StartRoutine(gone, Ticker(&log, &goneTicks));
  StartRoutine(neighbour, Ticker(&log, &neighbourTicks));
  StartRoutine(elsewhere, Ticker(&log, &elsewhereTicks));
  Frames(1);
  world().Destroy(gone);
  Frames(1);  // it goes at the end of this frame
  EXPECT_EQ(log, (Log{"~inner", "~inner"}));
  platform::StopAllRoutines(neighbour);
  // The third entry is there before another frame is run, so StopAllRoutines destroys suspended
  // routines within the call.
  EXPECT_EQ(log.size(), 3u);
  // A new behaviour on the same object starts with no routines of the ones before it.
  Host& fresh = neighbour.GetGameObject().AddComponent<Host>();
  // There is nothing to stop for the new behaviour, so the log must stay at three entries and
  // `elsewhere` must keep ticking.
  platform::StopAllRoutines(fresh);
  Frames(2);
  EXPECT_EQ(goneTicks, 4);
  EXPECT_EQ(neighbourTicks, 2);
  EXPECT_EQ(elsewhereTicks, 4);
  EXPECT_EQ(log.size(), 3u);
}

class StopFromInside : public routine_test::RoutineFixture {};

// The stop arrives while this routine is itself running, so its frame can't go at that moment. The
// body carries on to the second wait, and it must end there instead of resuming.
Routine StopAllThenWait(Host* host, Log* log) {
  Guard guard{log, "frame"};
  co_await WaitNextFrame{};
  platform::StopAllRoutines(*host);
  co_await WaitNextFrame{};
  log->push_back("ran after its stop");
}

// The owner is deactivated from the inner routine while the outer one is suspended on it, so the
// stop has to take both frames, inner first.
Routine DeactivateOwnerInsideNested(Host* host, Log* log) {
  Guard guard{log, "inner"};
  co_await WaitNextFrame{};
  host->GetGameObject().SetActive(false);
  co_await WaitNextFrame{};
  log->push_back("inner ran after its stop");
}

Routine OuterOfDeactivate(Host* host, Log* log) {
  Guard guard{log, "outer"};
  co_await DeactivateOwnerInsideNested(host, log);
  log->push_back("outer ran after its stop");
}

// The owner is gone as soon as DestroyImmediate returns, so `host` must not be touched after that
// line. The guard writes through `log`, which belongs to the fixture and outlives the owner.
Routine DestroyOwnerNow(platform::World* world, Host* host, Log* log) {
  Guard guard{log, "frame"};
  co_await WaitNextFrame{};
  world->DestroyImmediate(host->GetGameObject());
  co_await WaitNextFrame{};
  log->push_back("ran after its owner was destroyed");
}

// Here the stop comes from the scheduler's poll of the condition, while the routine is suspended.
// The condition then returns true, which would normally resume the routine, but the stop must win.
Routine StopInsideCondition(Host* host, Log* log) {
  Guard guard{log, "frame"};
  co_await platform::WaitUntil{[host] {
    platform::StopAllRoutines(*host);
    return true;
  }};
  log->push_back("ran after its stop");
}

TEST_F(StopFromInside, ARoutineEndsAtItsNextWaitAndItsFrameIsFreed) {
  struct Case {
    const char* name;
    // The lambdas may capture by reference because they are not coroutines themselves: they pass
    // plain pointers to a free coroutine, which keeps its own copies in its frame.
    std::function<Routine(Host&)> make;
    Log expected;
  };
  const Case cases[] = {
      {"stop all", [&](Host& h) { return StopAllThenWait(&h, &log); }, {"~frame"}},
      {"deactivate in nested", [&](Host& h) { return OuterOfDeactivate(&h, &log); }, {"~inner", "~outer"}},
      {"destroy owner now", [&](Host& h) { return DestroyOwnerNow(&world(), &h, &log); }, {"~frame"}},
      {"stop in condition", [&](Host& h) { return StopInsideCondition(&h, &log); }, {"~frame"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    // A new owner is made for each case, since earlier cases leave theirs inactive or destroyed.
    Host& host = MakeHost();
    RoutineHandle handle = StartRoutine(host, c.make(host));
    // The stop happens in frame 1. The later frames give a wrongly kept routine time to resume and
    // log its "after" line.
    Frames(3);
    EXPECT_EQ(log, c.expected);
    EXPECT_FALSE(handle.IsRunning());
  }
}

// Takes a pointer to the handle because the other routine is not started yet when this one is. The
// handle is read after the wait, by which time the test has filled it in.
Routine StopOtherOnResume(RoutineHandle* other, Log* log) {
  co_await WaitNextFrame{};
  log->push_back("first");
  platform::StopRoutine(*other);
}

Routine RecordOnResume(Log* log) {
  Guard guard{log, "second"};
  co_await WaitNextFrame{};
  log->push_back("second ran");
}

TEST_F(StopFromInside, ARoutineDueInTheSameWalkCanBeStoppedBeforeItRuns) {
  Host& host = MakeHost();
  RoutineHandle second;
  // This one must start first: routines resume in the order they began waiting, so it runs ahead
  // of `second` in frame 1 and stops it while it is due in that same frame.
  StartRoutine(host, StopOtherOnResume(&second, &log));
  second = StartRoutine(host, RecordOnResume(&log));
  Frames(2);
  EXPECT_EQ(log, (Log{"first", "~second"}));
}

}  // namespace
