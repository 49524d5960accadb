// Starting, nesting, resume order and the handle.

#include <gtest/gtest.h>

#include "tests/platform/routine/RoutineFixture.h"

using platform::Routine;
using platform::StartRoutine;
using platform::WaitNextFrame;
using platform::WaitUntil;
using routine_test::Guard;
using routine_test::Host;
using Log = std::vector<std::string>;

namespace {

// `At` is public because the free coroutines below call it through a pointer to the fixture.
class Routines : public routine_test::RoutineFixture {
 public:
  // Prefixes the current frame number, so one string checks both order and timing. Before the
  // first step the number is 0.
  std::string At(const std::string& what) { return std::to_string(Frame()) + ":" + what; }
};

// With `waits` at 0 the body runs from start to end without suspending.
Routine Inner(Routines* t, Log* log, int waits) {
  log->push_back(t->At("inner begins"));
  for (int i = 0; i < waits; ++i) co_await WaitNextFrame{};
  log->push_back(t->At("inner ends"));
}

Routine Outer(Routines* t, Log* log, int innerWaits) {
  log->push_back(t->At("outer begins"));
  co_await Inner(t, log, innerWaits);
  log->push_back(t->At("outer resumes"));
  co_await WaitNextFrame{};
  log->push_back(t->At("outer ends"));
}

TEST_F(Routines, FirstStepRunsInsideTheStartCallAndANestedRoutineThatDoesNotWaitToo) {
  Host& host = MakeHost();
  StartRoutine(host, Outer(this, &log, 0));
  EXPECT_EQ(log, (Log{"0:outer begins", "0:inner begins", "0:inner ends", "0:outer resumes"}));
  Frames(1);
  EXPECT_EQ(log.back(), "1:outer ends");
}

// The start call leaves the inner routine at its first wait in frame 0. Its two waits end in frame
// 2, and the caller goes on in that same frame, not one later. The caller's own wait then ends in
// frame 3.
TEST_F(Routines, CallerResumesRightWhenTheNestedRoutineEnds) {
  Host& host = MakeHost();
  StartRoutine(host, Outer(this, &log, 2));
  EXPECT_EQ(log, (Log{"0:outer begins", "0:inner begins"}));
  Frames(3);
  EXPECT_EQ(log, (Log{"0:outer begins", "0:inner begins", "2:inner ends", "2:outer resumes",
                      "3:outer ends"}));
}

// `name` is taken by value so that it lives in the coroutine's frame. A reference to the caller's
// temporary would dangle once the routine is suspended.
Routine Record(Log* log, std::string name, bool* go) {
  co_await WaitUntil{[go] { return *go; }};
  log->push_back(name);
}

Routine WaitAFrameThenRecord(Log* log, std::string name, bool* go) {
  co_await WaitNextFrame{};
  co_await Record(log, std::move(name), go);
}

TEST_F(Routines, ResumeInTheOrderTheyBeganWaiting) {
  Host& host = MakeHost();
  bool go = false;
  // A starts first but begins its wait on `go` a frame after B does.
  StartRoutine(host, WaitAFrameThenRecord(&log, "A", &go));
  StartRoutine(host, Record(&log, "B", &go));
  StartRoutine(host, Record(&log, "C", &go));
  // Two frames with `go` still false let A finish its first wait and join the queue in frame 1,
  // behind B and C, which joined in frame 0. All three conditions then turn true together in frame
  // 3.
  Frames(2);
  go = true;
  Frames(1);
  EXPECT_EQ(log, (Log{"B", "C", "A"}));
}

// Given 0 frames it ends inside the start call, so its handle is already finished when returned.
Routine GuardedWait(Log* log, int frames) {
  Guard guard{log, "frame"};
  for (int i = 0; i < frames; ++i) co_await WaitNextFrame{};
}

TEST_F(Routines, HandleReportsRunningUntilTheEndAndTheFrameIsFreedThen) {
  Host& host = MakeHost();
  platform::RoutineHandle waiting = StartRoutine(host, GuardedWait(&log, 2));
  platform::RoutineHandle immediate = StartRoutine(host, GuardedWait(&log, 0));
  EXPECT_FALSE(immediate.IsRunning());
  EXPECT_EQ(log, (Log{"~frame"}));
  EXPECT_TRUE(waiting.IsRunning());
  Frames(2);
  EXPECT_FALSE(waiting.IsRunning());
  // The two guards share a name; the second entry comes from `waiting`, whose frame goes when its
  // body ends and not when the handle does.
  EXPECT_EQ(log, (Log{"~frame", "~frame"}));
  EXPECT_FALSE(platform::RoutineHandle{}.IsRunning());
}

TEST_F(Routines, StartOnAnInactiveObjectIsRefusedAndLogged) {
  Host& host = MakeHost("Sleeper");
  host.GetGameObject().SetActive(false);
  platform::RoutineHandle handle = StartRoutine(host, Outer(this, &log, 0));
  // Not even "outer begins" is logged: calling the coroutine runs none of its body, and the
  // refused start doesn't either.
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(world().GetLog().Contains("'Sleeper' is inactive"));
}

}  // namespace
