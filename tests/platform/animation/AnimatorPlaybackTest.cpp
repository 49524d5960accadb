// Playing named states: normalized time, update modes, names and tags, unknown states, the
// hooks that run as states are entered and left.

#include <gtest/gtest.h>

#include "AnimationFixture.h"
#include "platform/core/World.h"

namespace {

using platform::Animator;
using platform::AnimatorUpdateMode;
using platform::StringToHash;

// Most tests below rely on these lengths to turn seconds into normalized time: 1 s of a 2 s state
// is 0.5. "Climb.Brace From Down" can be read in two ways, as a grouped state on the base layer or
// as the full path of the state on layer "Climb". Their lengths, 0.5 and 4, tell which one was
// picked.
constexpr const char* kController = R"({
  "name": "Actor",
  "layers": [{
    "name": "Base Layer",
    "defaultState": "Idle",
    "states": [
      {"name": "Idle", "length": 1.0, "loop": true, "tag": "Rest"},
      {"name": "Wave", "length": 2.0},
      {"name": "Spin", "length": 2.0, "loop": true},
      {"name": "Climb.Brace From Down", "length": 0.5, "tag": "Brace"}
    ]
  }, {
    "name": "Climb",
    "states": [{"name": "Brace From Down", "length": 4.0}]
  }]
})";

class AnimatorPlayback : public animtest::AnimatorFixture {};

// One frame length paired with the state to play at it.
struct FrameCase {
  float frameSeconds;
  const char* state;
};
// GoogleTest finds this through argument-dependent lookup when it prints a parameter, so it has to
// stay in the same namespace as FrameCase.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.state << " at " << c.frameSeconds << " s frames"; }

class NormalizedTimeReachesOne : public animtest::AnimatorFixture,
                                 public ::testing::WithParamInterface<FrameCase> {};

// The frame in which a 2 s state first reports normalized time >= 1 is the first frame whose
// summed frame times reach 2 s: no frame early (a completion callback would cut the motion
// short), none late.
TEST_P(NormalizedTimeReachesOne, OnTheFrameTwoSecondsHavePassed) {
  const FrameCase c = GetParam();
  Animator& animator = MakeAnimator(kController);
  ASSERT_TRUE(animator.Play(c.state));

  // Summed in double so that rounding does not build up and shift the expected frame. At 0.3 s,
  // six frames give 1.8 and seven give 2.1, so frame 7 is expected; at 0.1 s it is frame 20.
  double elapsed = 0.0;
  int expectedFrame = 0;
  while (elapsed < 2.0) {
    elapsed += static_cast<double>(c.frameSeconds);
    ++expectedFrame;
  }
  int reachedFrame = 0;
  // Runs up to five frames past the expected one, so a late arrival is reported by its frame
  // number. If 1 is not reached even then, reachedFrame stays 0 and the comparison fails.
  for (int frame = 1; frame <= expectedFrame + 5 && reachedFrame == 0; ++frame) {
    world().Step(c.frameSeconds);
    const auto info = animator.GetCurrentAnimatorStateInfo(0);
    // Reaching the end must not make the layer leave the state, whether it loops or not.
    ASSERT_TRUE(info.IsName(c.state));
    if (info.normalizedTime >= 1.0f) reachedFrame = frame;
  }
  EXPECT_EQ(reachedFrame, expectedFrame);
}

// "Wave" stops at its end and "Spin" loops. Some frame lengths add up to 2 s almost exactly, such
// as 0.1, where rounding matters; others step past it, such as 0.3 and 0.07.
INSTANTIATE_TEST_SUITE_P(FrameRates, NormalizedTimeReachesOne,
                         ::testing::Values(FrameCase{1.0f / 60.0f, "Wave"}, FrameCase{1.0f / 30.0f, "Wave"},
                                           FrameCase{0.1f, "Wave"}, FrameCase{0.3f, "Wave"},
                                           FrameCase{1.0f / 60.0f, "Spin"}, FrameCase{0.07f, "Spin"}));

TEST_F(AnimatorPlayback, NormalizedTimeKeepsCountingPastTheEndLoopingOrNot) {
  Animator& once = MakeAnimator(kController, "Once");
  Animator& looping = MakeAnimator(kController, "Looping");
  once.Play("Wave");
  looping.Play("Spin");
  world().StepFrames(30, 0.1f);  // 3 s of a 2 s state

  const auto a = once.GetCurrentAnimatorStateInfo(0);
  const auto b = looping.GetCurrentAnimatorStateInfo(0);
  // 3 s / 2 s = 1.5 for both: the state that does not loop is not held at 1, and the looping one
  // is not wrapped back to 0.5.
  EXPECT_NEAR(a.normalizedTime, 1.5f, 1e-4f);
  EXPECT_FALSE(a.loop);
  EXPECT_NEAR(b.normalizedTime, 1.5f, 1e-4f);
  EXPECT_TRUE(b.loop);
  EXPECT_FLOAT_EQ(a.length, 2.0f);
}

// An update mode and a time scale, with the progress they should lead to.
struct ModeCase {
  AnimatorUpdateMode mode;
  float timeScale;
  float expectedNormalizedTime;  // of a 2 s state after 60 frames of 1/60 s of real time
};
void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << "mode " << static_cast<int>(c.mode) << " at time scale " << c.timeScale;
}

class UpdateModes : public animtest::AnimatorFixture, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(UpdateModes, AdvanceByTheirClock) {
  const ModeCase c = GetParam();
  Animator& animator = MakeAnimator(kController);
  animator.SetUpdateMode(c.mode);
  animator.Play("Wave");
  // Play is still pending here, so the whole of "Wave" runs under this time scale.
  world().GetTime().SetTimeScale(c.timeScale);
  world().StepFrames(60, 1.0f / 60.0f);
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, c.expectedNormalizedTime, 1e-4f);
}

// The 60 frames make 1 s of real time, which is 0.5 of a 2 s state. Halving the clock gives 0.25,
// as with 25 physics steps: 25 * 0.02 = 0.5 s. Unscaled time must keep running even at time scale
// 0.
INSTANTIATE_TEST_SUITE_P(
    ScaledUnscaledPhysics, UpdateModes,
    ::testing::Values(ModeCase{AnimatorUpdateMode::Normal, 1.0f, 0.5f},
                      ModeCase{AnimatorUpdateMode::Normal, 0.5f, 0.25f},
                      // Real time, whatever the time scale.
                      ModeCase{AnimatorUpdateMode::UnscaledTime, 0.5f, 0.5f},
                      ModeCase{AnimatorUpdateMode::UnscaledTime, 0.0f, 0.5f},
                      // Whole physics steps of 0.02 s: 50 at scale 1, 25 at scale 0.5.
                      ModeCase{AnimatorUpdateMode::AnimatePhysics, 1.0f, 0.5f},
                      ModeCase{AnimatorUpdateMode::AnimatePhysics, 0.5f, 0.25f}));

TEST_F(AnimatorPlayback, PhysicsModeEvaluatesInsideThePhysicsStep) {
  Animator& animator = MakeAnimator(kController);
  animator.SetUpdateMode(AnimatorUpdateMode::AnimatePhysics);
  animator.Play("Wave");
  // A frame too short to owe a physics step leaves the animator where it was.
  world().Step(0.01f);
  // The pending Play waits for the physics step as well, so the layer does not report "Wave" yet.
  EXPECT_FALSE(animator.GetCurrentAnimatorStateInfo(0).IsName("Wave"));
  // The two frames of 0.01 s now add up to one step of 0.02 s.
  world().Step(0.01f);
  const auto info = animator.GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Wave"));
  EXPECT_NEAR(info.normalizedTime, 0.01f, 1e-5f);  // one step of 0.02 s into 2 s
  // The animator was advanced by the physics step, not by the 0.01 s frame that set it off.
  EXPECT_FLOAT_EQ(animator.LastDeltaTime(), 0.02f);
}

TEST_F(AnimatorPlayback, NormalizedTimeJustShortOfAPassIsNeverReportedAsComplete) {
  Animator& animator = MakeAnimator(kController);
  // "Idle" is 1 s long, so seconds and normalized time are the same number and the sums below are
  // exact.
  animator.Play("Idle", 0, 0.5f);
  // 0.5 + (0.5 - 2^-25) lies exactly between the two floats nearest 1; plain rounding would
  // report the pass as complete.
  animator.Evaluate(0.5f - 1.0f / 33554432.0f);
  // 33554432 is 2^25. The exact position is 1 - 2^-25, and converting it to float the usual way
  // would round it up to 1, so the reported value has to be kept below 1.
  EXPECT_LT(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
  // Supplying the missing 2^-25 s completes the pass, and from then on exactly 1 must be reported.
  animator.Evaluate(1.0f / 33554432.0f);
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
}

TEST_F(AnimatorPlayback, SpeedScalesTimeAndZeroPauses) {
  Animator& animator = MakeAnimator(kController);
  animator.Play("Wave");
  animator.SetSpeed(2.0f);
  world().StepFrames(10, 0.05f);  // 0.5 s at double speed: 1 s of a 2 s state
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
  // Speed 0 holds the state where it is; it neither restarts nor leaves it.
  animator.SetSpeed(0.0f);
  world().StepFrames(10, 0.05f);
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
}

TEST_F(AnimatorPlayback, AcceptsFullPathNameInLayerAndShortName) {
  Animator& animator = MakeAnimator(kController);
  // From longest to shortest: layer name plus path, path within the layer, and the part after the
  // last dot.
  const char* kForms[] = {"Base Layer.Climb.Brace From Down", "Climb.Brace From Down", "Brace From Down"};
  for (const char* form : kForms) {
    SCOPED_TRACE(form);
    // Going back to "Idle" each time means every form has to bring about the change itself.
    // Otherwise the state from the previous round would still be current and the checks would pass
    // regardless.
    ASSERT_TRUE(animator.Play("Idle"));
    // Play only takes effect at an evaluation, so without this step the next Play would come
    // before "Idle" was ever current.
    world().Step(0.1f);
    ASSERT_TRUE(animator.Play(form));
    world().Step(0.1f);
    const auto info = animator.GetCurrentAnimatorStateInfo(0);
    for (const char* other : kForms) EXPECT_TRUE(info.IsName(other)) << other;
    EXPECT_FALSE(info.IsName("Idle"));
    EXPECT_FALSE(info.IsName("Climb"));  // a group is not a state
    // The hashes are those of the state itself, whichever form was used to play it.
    EXPECT_EQ(info.fullPathHash, StringToHash("Base Layer.Climb.Brace From Down"));
    EXPECT_EQ(info.shortNameHash, StringToHash("Brace From Down"));
    EXPECT_TRUE(info.IsTag("Brace"));
    EXPECT_FALSE(info.IsTag("Rest"));
  }
}

TEST_F(AnimatorPlayback, LayerNameInTheFullPathSelectsTheLayersOwnState) {
  Animator& animator = MakeAnimator(kController);
  // On layer 1, "Climb.Brace From Down" is the full path of that layer's state.
  ASSERT_TRUE(animator.Play("Climb.Brace From Down", 1));
  world().Step(0.1f);
  const auto onClimb = animator.GetCurrentAnimatorStateInfo(1);
  EXPECT_EQ(onClimb.fullPathHash, StringToHash("Climb.Brace From Down"));
  // Only the state on layer 1 lasts 4 s; the base layer's state that matches the same text lasts
  // 0.5 s.
  EXPECT_FLOAT_EQ(onClimb.length, 4.0f);
  // The base layer kept its own default state.
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Idle"));
}

TEST_F(AnimatorPlayback, PlayByHashOfShortNameRestartsAtTheGivenTime) {
  Animator& animator = MakeAnimator(kController);
  animator.Play("Wave");
  // Leaves "Wave" at 0.25, so the jump to 1 below cannot be mistaken for normal progress.
  world().Step(0.5f);
  // Jump to the end, addressed by the short-name hash the current info reports.
  ASSERT_TRUE(animator.Play(animator.GetCurrentAnimatorStateInfo(0).shortNameHash, 0, 1.0f));
  // A step of no length applies the pending Play without adding time, so the start time can be
  // read back unchanged.
  world().Step(0.0f);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Wave"));
  EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
}

TEST_F(AnimatorPlayback, UnknownStateOrLayerWarnsNamingItAndChangesNothing) {
  Animator& animator = MakeAnimator(kController, "Lion");
  animator.Play("Wave");  // still pending: the unknown play must not cancel it
  EXPECT_FALSE(animator.Play("Roar"));
  EXPECT_TRUE(log().Contains("Animator on 'Lion'"));
  EXPECT_TRUE(log().Contains("no state 'Roar' on layer 0 ('Base Layer')"));
  // "Wave" is a real state, so this call is refused for its layer alone.
  EXPECT_FALSE(animator.Play("Wave", 7));
  EXPECT_TRUE(log().Contains("no layer 7"));
  EXPECT_EQ(log().Count(platform::LogLevel::Warning), 2u);

  // Applies the "Wave" requested before the two refused calls.
  world().Step(0.1f);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Wave"));
  EXPECT_FALSE(animator.Play("Roar"));
  world().Step(0.1f);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Wave"));
  // Two steps of 0.1 s in a 2 s state make 0.1. A refused Play that restarted the state would
  // leave 0.05.
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-5f);
}

TEST_F(AnimatorPlayback, AmbiguousShortNameIsRefused) {
  Animator& animator = MakeAnimator(R"({"layers": [{"name": "Base Layer", "states": [
      {"name": "Idle"}, {"name": "Climb Left.Hop Start"}, {"name": "Climb Right.Hop Start"}]}]})");
  // Two states end in "Hop Start", and Play returns false instead of choosing one. Adding the
  // group name, as below, settles it.
  EXPECT_FALSE(animator.Play("Hop Start"));
  EXPECT_TRUE(log().Contains("'Hop Start' is the short name of several states"));
  EXPECT_TRUE(animator.Play("Climb Left.Hop Start"));
}

TEST_F(AnimatorPlayback, PlayTakesEffectAtTheNextEvaluation) {
  Animator& animator = MakeAnimator(kController);
  world().Step(0.1f);
  animator.Play("Wave");
  // Until the animators run, the layer still reports what it played.
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  world().Step(0.1f);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Wave"));
  // The step that applies the Play also advances the new state by its full length: 0.1 s / 2 s =
  // 0.05.
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.05f, 1e-5f);
}

TEST_F(AnimatorPlayback, EnterAndExitHooksFollowPlays) {
  Animator& animator = MakeAnimator(kController);
  // Recording starts before the first step, because the default state is entered during that step.
  Record(animator, {"Idle", "Wave"});
  world().Step(0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"Enter Idle"}));  // the default state, at the first evaluation

  animator.Play("Wave");
  EXPECT_EQ(calls.size(), 1u);  // nothing runs inside Play
  world().Step(0.1f);
  // The old state is left before the new one is entered, both within the same step.
  EXPECT_EQ(calls, (std::vector<std::string>{"Enter Idle", "Exit Idle", "Enter Wave"}));

  // Playing the current state again leaves and re-enters it.
  animator.Play("Wave");
  world().Step(0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"Enter Idle", "Exit Idle", "Enter Wave", "Exit Wave", "Enter Wave"}));
}

TEST_F(AnimatorPlayback, PlayBeforeTheFirstEvaluationSkipsTheDefaultState) {
  Animator& animator = MakeAnimator(kController);
  Record(animator, {"Idle", "Wave"}, /*updates=*/true);
  animator.Play("Wave");
  world().StepFrames(2, 0.1f);
  // "Idle" is recorded too, so its absence shows that it was never entered. The frame that enters
  // "Wave" also updates it, which is why two frames give two updates.
  EXPECT_EQ(calls, (std::vector<std::string>{"Enter Wave", "Update Wave", "Update Wave"}));
}

TEST_F(AnimatorPlayback, DisablingReturnsToTheDefaultStateUnlessKept) {
  Animator& animator = MakeAnimator(kController);
  animator.Play("Wave");
  world().Step(0.1f);
  animator.GetGameObject().SetActive(false);
  world().StepFrames(5, 0.1f);
  animator.GetGameObject().SetActive(true);
  // Read without a step after reactivation: the return to the default state does not wait for the
  // next evaluation.
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);

  // From here on a disabled animator keeps its place. This half switches off the component itself,
  // where the first half switched off its game object.
  animator.SetKeepStateOnDisable(true);
  animator.Play("Wave");
  world().Step(0.1f);
  animator.SetEnabled(false);
  world().StepFrames(5, 0.1f);  // a disabled animator does not advance
  animator.SetEnabled(true);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Wave"));
  // The 0.05 comes from the single step taken before disabling.
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.05f, 1e-5f);
}

TEST_F(AnimatorPlayback, WithoutAControllerCallsWarnAndReportNoState) {
  platform::GameObject& go = world().CreateObject("Empty");
  // Added without a controller, unlike the animators made by the other tests.
  Animator& animator = go.AddComponent<Animator>();
  EXPECT_FALSE(animator.Play("Idle"));
  EXPECT_TRUE(log().Contains("has no controller"));
  world().Step(0.1f);
  // Stepping such an animator must be harmless, and layer 0 then reports an info that is not
  // valid.
  EXPECT_FALSE(animator.GetCurrentAnimatorStateInfo(0).IsValid());
  EXPECT_FALSE(animator.GetCurrentAnimatorStateInfo(0).IsName(""));
  EXPECT_EQ(animator.LayerCount(), 0);
}

TEST_F(AnimatorPlayback, ControllersAreSharedButStateIsPerAnimator) {
  const auto controller = animtest::Controller(kController);
  Animator& a = world().CreateObject("A").AddComponent<Animator>(controller);
  Animator& b = world().CreateObject("B").AddComponent<Animator>(controller);
  // Only the first animator is told to play, so if playback state were held in the shared
  // controller, the second would show "Wave" as well.
  a.Play("Wave");
  world().Step(0.1f);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Wave"));
  EXPECT_TRUE(b.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  // Both still hold the controller they were given, so the difference above does not come from
  // separate controllers.
  EXPECT_EQ(a.Controller(), b.Controller());
}

}  // namespace
