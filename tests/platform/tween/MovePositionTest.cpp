// Position tweens: easing, the frame they complete in, running side by side, time scale.

#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "tests/testkit/WorldFixture.h"

namespace {

using platform::Ease;
using platform::Vec3;

TEST(Ease, CurvesAtStartMidpointAndEnd) {
  struct Case {
    Ease ease;
    float mid;
  };
  // At one half, in-quad gives 0.5 * 0.5 = 0.25 and out-quad 1 - 0.5 * 0.5 = 0.75.
  const Case cases[] = {{Ease::Linear, 0.5f}, {Ease::InQuad, 0.25f}, {Ease::OutQuad, 0.75f}, {Ease::InOutQuad, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_FLOAT_EQ(platform::EaseValue(c.ease, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(platform::EaseValue(c.ease, 0.5f), c.mid);
    EXPECT_FLOAT_EQ(platform::EaseValue(c.ease, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(platform::EaseValue(c.ease, 2.0f), 1.0f) << "progress is clamped";
  }
  // In-out-quad passes through 0.5 at the midpoint just as linear does, so a second point is
  // needed to tell them apart: 2 * 0.25 * 0.25 = 0.125.
  EXPECT_FLOAT_EQ(platform::EaseValue(Ease::InOutQuad, 0.25f), 0.125f);
}

// Adds helpers that place an object and read its position. The World owns the object, so tests
// hold it by reference.
class TweenTest : public testkit::WorldFixture {
 protected:
  platform::GameObject& Object(const Vec3& at) {
    auto& go = world().CreateObject("Moved");
    go.GetTransform().SetPosition(at);
    return go;
  }
  Vec3 PositionOf(platform::GameObject& go) { return go.GetTransform().Position(); }
};

TEST_F(TweenTest, DefaultEasingIsOutQuadFromWhereTheObjectWas) {
  auto& go = Object({0, 1, 0});
  auto tween = platform::MovePosition(go, {10, 1, 0}, 1.0f);
  // Thirty frames of the default length make half a second, as the elapsed time below confirms.
  Frames(30);
  EXPECT_NEAR(PositionOf(go).x, 7.5f, 1e-3f);  // out-quad at half time: three quarters of the way
  EXPECT_FLOAT_EQ(PositionOf(go).y, 1.0f);
  EXPECT_TRUE(tween.IsRunning());
  EXPECT_NEAR(tween.Elapsed(), 0.5, 1e-6);
}

// One tween length stepped at one frame length. completingFrame counts from 1, because the test
// first runs one frame fewer and expects the tween to be still running.
struct CompletionCase {
  float duration;
  float frameDelta;
  int completingFrame;  // frames after the start
};

class TweenCompletionTest : public TweenTest, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(TweenCompletionTest, LandsExactlyOnTargetInTheFrameTimeReachesTheDuration) {
  const CompletionCase& c = GetParam();
  auto& go = Object({0, 0, 0});
  // These numbers have no exact binary form, so a last step that merely interpolates could miss
  // the target by a rounding error and fail the exact comparison.
  const Vec3 target(3.3f, -1.7f, 12.1f);
  int64_t completedInFrame = -1;
  auto tween = platform::MovePosition(go, target, c.duration,
                                      {.onComplete = [&] { completedInFrame = world().GetTime().FrameCount(); }});
  const int64_t start = world().GetTime().FrameCount();
  Frames(c.completingFrame - 1, c.frameDelta);
  EXPECT_TRUE(tween.IsRunning());
  EXPECT_NE(PositionOf(go), target);
  Frames(1, c.frameDelta);
  EXPECT_TRUE(tween.IsCompleted());
  EXPECT_EQ(PositionOf(go), target) << "exactly, not nearly";
  EXPECT_EQ(completedInFrame, start + c.completingFrame);
  // Elapsed time stops at the duration: with 0.25 s and 0.1 s frames, the third frame brings the
  // clock to 0.3 but 0.25 is reported.
  EXPECT_DOUBLE_EQ(tween.Elapsed(), c.duration);
  Frames(3, c.frameDelta);
  EXPECT_EQ(completedInFrame, start + c.completingFrame) << "the callback runs once";
}

// At 0.1 s a frame, 0.25 s is not reached after two frames (0.2) but is after three (0.3). A
// duration of 0 still needs one frame, so the tween is running and off its target right after the
// call.
INSTANTIATE_TEST_SUITE_P(Durations, TweenCompletionTest,
                         ::testing::Values(CompletionCase{1.0f, 1.0f / 60.0f, 60}, CompletionCase{0.25f, 0.1f, 3},
                                           CompletionCase{0.0f, 1.0f / 60.0f, 1}));

TEST_F(TweenTest, TweensOfOneObjectRunSideBySideAndTheLastStartedWins) {
  auto& go = Object({0, 0, 0});
  auto along = platform::MovePosition(go, {10, 0, 0}, 1.0f, {.ease = Ease::Linear});
  // Both tweens start from the origin and write the whole position, so the one started last
  // decides what is seen. After 15 frames (0.25 s) that is y = 5 with x back at 0.
  auto up = platform::MovePosition(go, {0, 10, 0}, 0.5f, {.ease = Ease::Linear});
  Frames(15);
  EXPECT_NEAR(PositionOf(go).y, 5.0f, 1e-3f);
  EXPECT_FLOAT_EQ(PositionOf(go).x, 0.0f) << "the later tween wrote last";
  Frames(15);
  EXPECT_TRUE(up.IsCompleted());
  Frames(15);
  EXPECT_TRUE(along.IsRunning());
  // After 45 frames the first tween is at 0.75 of its way, so x is 7.5. It was advancing all
  // along, though its writes were covered, and it now puts y back to its own 0.
  EXPECT_NEAR(PositionOf(go).x, 7.5f, 1e-3f);
  EXPECT_FLOAT_EQ(PositionOf(go).y, 0.0f) << "the earlier tween goes on from its own start";
}

TEST_F(TweenTest, ScaledByDefaultUnscaledOnRequest) {
  auto& scaled = Object({0, 0, 0});
  auto& unscaled = Object({0, 0, 0});
  world().GetTime().SetTimeScale(0.0f);
  auto a = platform::MovePosition(scaled, {1, 0, 0}, 0.5f);
  auto b = platform::MovePosition(unscaled, {1, 0, 0}, 0.5f, {.time = platform::TimeKind::Unscaled});
  // Half a second of unscaled time, just enough to finish the unscaled tween, while the scaled one
  // has not moved at all.
  Frames(30);
  EXPECT_TRUE(a.IsRunning());
  EXPECT_EQ(PositionOf(scaled), Vec3(0, 0, 0));
  EXPECT_TRUE(b.IsCompleted());
  EXPECT_EQ(PositionOf(unscaled), Vec3(1, 0, 0));
}

}  // namespace
