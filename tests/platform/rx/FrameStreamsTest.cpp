// One-shot timers and the per-frame stream.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rx/FrameStreams.h"
#include "tests/platform/rx/RxFixture.h"

using platform::FramePhase;
using platform::Subscription;
using platform::TimeKind;
using platform::Unit;
using Calls = std::vector<std::string>;

namespace {

// Fixture whose callbacks log "<frame>:<name>" into one vector, so a single comparison checks both
// the order of firing and the frame.
class Timers : public rx_test::RxFixture {
 protected:
  std::string At(const std::string& what) { return std::to_string(Frame()) + ":" + what; }
  Subscription Start(double seconds, const std::string& name, TimeKind kind = TimeKind::Scaled) {
    // The name is captured by value because Start has returned, and its parameter is gone, by the
    // time the timer fires.
    return platform::Timer(world(), seconds, kind).Subscribe([this, name](const Unit&) {
      EXPECT_EQ(probe.Phase(), FramePhase::Timers);
      calls.push_back(At(name));
    });
  }
  Calls calls;
};

TEST_F(Timers, AZeroSecondTimerFiresInALaterFrameNeverInsideTheStartingCall) {
  // Started between frames, from an Update hook, and from a timer callback: each fires in
  // the Timers phase of the next frame.
  Subscription betweenFrames = Start(0, "between frames");
  EXPECT_TRUE(calls.empty());
  Subscription fromUpdate;
  Subscription fromTimer;
  auto& host = world().CreateObject("Host").AddComponent<rx_test::Host>();
  host.onUpdate = [&] {
    // onUpdate runs again in later frames. Without this guard each of them would start another
    // timer and replace fromUpdate.
    if (Frame() != 1) return;
    fromUpdate = platform::Timer(world(), 0).Subscribe([&](const Unit&) {
      calls.push_back(At("from update"));
      fromTimer = Start(0, "from timer");
      // The newest entry is still this callback's own, so Start(0) did not call back before
      // returning.
      EXPECT_EQ(calls.back(), At("from update"));
    });
    // Even the timer started before frame 1 has not fired yet, so the Timers phase of a frame
    // comes after Update. A timer started here must therefore sit out a phase that is still to
    // come in this same frame.
    EXPECT_TRUE(calls.empty());
  };
  Step(4);
  // Started in frame 0 it fires in 1, started in frame 1's Update it fires in 2, and started in
  // frame 2's Timers phase it fires in 3. The fourth step shows that nothing fires again.
  EXPECT_EQ(calls, (Calls{"1:between frames", "2:from update", "3:from timer"}));
}

struct OrderCase {
  const char* name;
  float frameSeconds;
  Calls expected;
};

// GoogleTest looks this up by the argument's type and prints the case name in failures instead of
// the raw bytes of the struct.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

// With 0.1 s frames, the delays 0.1, 0.2 and 0.3 fall due in frames 1, 2 and 3. One 0.3 s frame
// passes all of them at once, and the order must still follow due time.
const OrderCase kOrderCases[] = {
    {"OnePerFrame", 0.1f, {"1:a1", "1:a2", "2:b", "3:c"}},
    {"AllDueInOneFrame", 0.3f, {"1:a1", "1:a2", "1:b", "1:c"}},
};

class TimerOrder : public Timers, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(TimerOrder, FireInDueTimeOrderTiesInStartOrder) {
  // Started out of due order on purpose: firing in start order would give c first. The two 0.1 s
  // timers tie, and a1 comes first because it was started first.
  Subscription s1 = Start(0.3, "c");
  Subscription s2 = Start(0.1, "a1");
  Subscription s3 = Start(0.2, "b");
  Subscription s4 = Start(0.1, "a2");
  Frames(3, GetParam().frameSeconds);
  EXPECT_EQ(calls, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Timers, TimerOrder, ::testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Timers, EmitOnceThenCompleteAndCanBeCancelled) {
  Calls seen;
  Subscription once = platform::Timer(world(), 0.1).Subscribe([&](const Unit&) { seen.push_back("next"); },
                                                              [&] { seen.push_back("done"); });
  Subscription cancelled = Start(0.1, "cancelled");
  cancelled.Dispose();
  // A timer due in the same phase can be cancelled by an earlier one's callback.
  Subscription victim;
  // The victim is declared earlier so that this lambda can refer to it, but its timer is started
  // after this one. Both are due in frame 2, and the tie goes to the killer, which disposes the
  // victim before its turn.
  Subscription killer = platform::Timer(world(), 0.2).Subscribe([&](const Unit&) { victim.Dispose(); });
  victim = Start(0.2, "victim");
  Step(5);
  EXPECT_EQ(seen, (Calls{"next", "done"}));
  EXPECT_TRUE(calls.empty());
  // Cancelled timers must leave the pending list as well, not just stay silent.
  EXPECT_EQ(world().Service<platform::FrameStreams>().PendingTimerCount(), 0u);
}

TEST_F(Timers, UnscaledTimersRunWhileTheGameIsPaused) {
  // Scale 0 stops scaled time while frames go on. The unscaled timer still gains 0.1 s per frame
  // and reaches 0.2 s in frame 2.
  world().GetTime().SetTimeScale(0);
  Subscription scaled = Start(0.2, "scaled");
  Subscription unscaled = Start(0.2, "unscaled", TimeKind::Unscaled);
  Step(5);
  EXPECT_EQ(calls, (Calls{"2:unscaled"}));
}

class EveryUpdate : public rx_test::RxFixture {};

TEST_F(EveryUpdate, TicksEachFrameRightAfterUpdateAndTakeWhileEndsIt) {
  Calls calls;
  auto& host = world().CreateObject("Host").AddComponent<rx_test::Host>();
  host.onUpdate = [&] { calls.push_back(std::to_string(Frame()) + ":update"); };
  Subscription ticks = platform::EveryUpdate(world())
                           .TakeWhile([&](const Unit&) { return Frame() < 3; })
                           .Subscribe(
                               [&](const Unit&) {
                                 EXPECT_EQ(probe.Phase(), FramePhase::AfterUpdate);
                                 calls.push_back(std::to_string(Frame()) + ":tick");
                               },
                               [&] { calls.push_back(std::to_string(Frame()) + ":done"); });
  Step(4);
  EXPECT_EQ(calls, (Calls{"1:update", "1:tick", "2:update", "2:tick", "3:update", "3:done", "4:update"}));
}

}  // namespace
