// Each wait resumes in the frame and phase it promises.

#include <gtest/gtest.h>

#include "tests/platform/routine/RoutineFixture.h"

using platform::FramePhase;
using platform::Routine;
using routine_test::Host;

namespace {

// The moment a wait ended: the frame count and the phase in progress.
struct Stamp {
  int64_t frame;
  FramePhase phase;
  bool operator==(const Stamp&) const = default;
};

// Passed by value into the coroutines. The pointers refer to the fixture and to the test's own
// vector, so a copy stays usable across suspensions.
struct Context {
  platform::World* world;
  routine_test::PhaseProbe* probe;
  std::vector<Stamp>* resumed;
  Stamp Now() const { return {world->GetTime().FrameCount(), probe->Phase()}; }
  int64_t Frame() const { return world->GetTime().FrameCount(); }
};

// Takes the wait by value, so the awaited object lives in the coroutine's frame for as long as the
// routine is suspended on it.
template <class Wait>
Routine AwaitThenStamp(Wait wait, Context context) {
  co_await wait;
  context.resumed->push_back(context.Now());
}

/// Keeps waiting for its first `polls` polls.
class CountdownWait : public platform::PolledWait {
 public:
  explicit CountdownWait(int polls) : m_polls(polls) {}
  // The count drops on each poll, including the one that ends the wait. With 2 the polls give
  // true, true, false, so the wait ends on the third, in frame 3.
  bool KeepWaiting() override { return m_polls-- > 0; }

 private:
  int m_polls;
};

struct WaitCase {
  const char* name;
  // A factory and not a ready routine, because the table is built before there is a World or a
  // Context to give it.
  std::function<Routine(Context)> make;
  float frameSeconds;
  float timeScale;
  bool startInFirstUpdate;  // else between frames, before frame 1
  Stamp expected;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

// The lambda hands a copy of its wait to each routine it makes, so a wait with state, such as
// CountdownWait, starts from its full count.
template <class Wait>
std::function<Routine(Context)> Await(Wait wait) {
  return [wait](Context c) { return AwaitThenStamp(wait, c); };
}

constexpr float k60 = 1.0f / 60.0f;

// The expected frame is the wait divided by the scaled frame time. For example, 0.5 s at 0.1 s a
// frame and half time scale is 0.5 / 0.05 = 10 frames, while the unscaled wait takes 5. A start
// from the update of frame 1 adds that frame: 0.2 s at 0.1 s ends in frame 3. Two frames at 60 a
// second make about 0.033 s, enough for the first 0.02 s physics step, hence frame 2.
const WaitCase kCases[] = {
    {"NextFrame", Await(platform::WaitNextFrame{}), k60, 1, false, {1, FramePhase::Routines}},
    {"NextFrameFromUpdate", Await(platform::WaitNextFrame{}), k60, 1, true, {2, FramePhase::Routines}},
    {"ZeroSecondsLastsOneFrame", Await(platform::WaitSeconds{0}), k60, 1, false, {1, FramePhase::Routines}},
    {"HalfSecondAt60", Await(platform::WaitSeconds{0.5}), k60, 1, false, {30, FramePhase::Routines}},
    {"SecondsFromUpdate", Await(platform::WaitSeconds{0.2}), 0.1f, 1, true, {3, FramePhase::Routines}},
    {"SecondsAtHalfTimeScale", Await(platform::WaitSeconds{0.5}), 0.1f, 0.5f, false, {10, FramePhase::Routines}},
    {"UnscaledIgnoresTimeScale", Await(platform::WaitUnscaledSeconds{0.5}), 0.1f, 0.5f, false, {5, FramePhase::Routines}},
    {"UnscaledWhilePaused", Await(platform::WaitUnscaledSeconds{0.3}), 0.1f, 0, false, {3, FramePhase::Routines}},
    {"UntilAlreadyTrueChecksNextFrame",
     [](Context c) { return AwaitThenStamp(platform::WaitUntil{[] { return true; }}, c); }, k60, 1,
     false, {1, FramePhase::Routines}},
    {"UntilFrameThree",
     [](Context c) { return AwaitThenStamp(platform::WaitUntil{[c] { return c.Frame() >= 3; }}, c); },
     k60, 1, false, {3, FramePhase::Routines}},
    {"WhileBeforeFrameThree",
     [](Context c) { return AwaitThenStamp(platform::WaitWhile{[c] { return c.Frame() < 3; }}, c); },
     k60, 1, false, {3, FramePhase::Routines}},
    {"PolledTwiceThenDone", Await(CountdownWait(2)), k60, 1, false, {3, FramePhase::Routines}},
    {"EndOfFrame", Await(platform::WaitEndOfFrame{}), k60, 1, false, {1, FramePhase::EndOfFrame}},
    {"EndOfFrameFromUpdate", Await(platform::WaitEndOfFrame{}), k60, 1, true, {1, FramePhase::EndOfFrame}},
    // At 60 frames a second the first frame owes no 0.02 s physics step yet.
    {"PhysicsStepSkipsFramesWithoutOne", Await(platform::WaitPhysicsStep{}), k60, 1, false, {2, FramePhase::PhysicsStepEnd}},
    {"PhysicsStepFromUpdate", Await(platform::WaitPhysicsStep{}), 0.02f, 1, true, {2, FramePhase::PhysicsStepEnd}},
};

class Waits : public routine_test::RoutineFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(Waits, ResumeAtTheFrameAndPhaseTheyName) {
  const WaitCase& c = GetParam();
  // Set before the routine starts, so that the whole wait runs at the case's time scale.
  world().GetTime().SetTimeScale(c.timeScale);
  std::vector<Stamp> resumed;
  Context context{&world(), &probe, &resumed};
  Host& host = MakeHost();
  if (c.startInFirstUpdate) {
    host.onUpdate = [&] {
      // The callback runs on every update, so the frame check keeps it to a single start.
      if (Frame() == 1) platform::StartRoutine(host, c.make(context));
    };
  } else {
    platform::StartRoutine(host, c.make(context));
  }
  // Stops at the first stamp. The limit of 40 leaves room for the longest case, 30 frames, and
  // makes a wait that doesn't end fail on the size check instead of hanging.
  for (int i = 0; i < 40 && resumed.empty(); ++i) Frames(1, c.frameSeconds);
  ASSERT_EQ(resumed.size(), 1u);
  EXPECT_EQ(resumed[0].frame, c.expected.frame);
  EXPECT_EQ(resumed[0].phase, c.expected.phase);
}

INSTANTIATE_TEST_SUITE_P(Routine, Waits, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
