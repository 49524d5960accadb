// Root motion: curves of local velocity and turn speed moving the object, taken by a listener
// instead when one is present, blended through fades, stopping at the end of a clip.

#include <gtest/gtest.h>

#include <cmath>

#include "AnimationFixture.h"
#include "platform/animation/AnimatorIKListener.h"
#include "platform/animation/AnimatorMoveListener.h"
#include "platform/core/World.h"

namespace {

using platform::Animator;
using platform::Vec3;

// Tests that never call Play rely on Idle, the first state, being the one that runs. The second
// layer has index 1 and is the only one with an IK pass.
constexpr const char* kController = R"({
  "layers": [{"name": "Base Layer", "states": [
    {"name": "Idle", "loop": true},
    {"name": "Walk", "length": 1, "loop": true, "rootMotion": {"velocity": [0, 0, 1.5]}},
    {"name": "Arc", "length": 4, "loop": true,
     "rootMotion": {"velocity": [0, 0, 1.5707963], "angularSpeedY": 90}},
    {"name": "Step Once", "length": 1, "rootMotion": {"velocity": [0, 0, 1]}},
    {"name": "Ramp", "length": 1, "rootMotion": {"velocity": [{"time": 0, "value": [0, 0, 0]},
                                                             {"time": 1, "value": [0, 0, 2]}]}}
  ]}, {
    "name": "Upper", "ikPass": true, "states": [{"name": "Hands", "loop": true}]
  }]
})";

class RootMotion : public animtest::AnimatorFixture {
 protected:
  // Turns root motion on, which the tests about moving the object need. Tests that want it off, or
  // that use the blend controller, call MakeAnimator themselves.
  Animator& Mover() {
    Animator& animator = MakeAnimator(kController);
    animator.SetApplyRootMotion(true);
    return animator;
  }
};

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The velocity is given in the object's own space. A yaw of 90 degrees turns its +z into world +x,
// and the scale then doubles the 1.5 units covered in eight steps of 0.125 s.
TEST_F(RootMotion, MovesAlongTheObjectsOwnFacingAndScale) {
  Animator& animator = Mover();
  platform::Transform& t = animator.GetTransform();
  t.SetEulerAngles(Vec3(0, 90, 0));  // facing +x
  t.SetLocalScale(Vec3(2.0f));
  animator.Play("Walk");
  world().StepFrames(8, 0.125f);
  ExpectNear(t.Position(), Vec3(3.0f, 0.0f, 0.0f));  // 1.5 units/s for 1 s, scale 2
}

// The circle's centre is at (1, 0, 0), so a quarter turn ends at (1, 0, 1). Position and heading
// change together within a step, and the wider tolerance leaves room for cutting the arc into 60
// pieces.
TEST_F(RootMotion, TurningWalkFollowsAQuarterCircle) {
  Animator& animator = Mover();
  platform::Transform& t = animator.GetTransform();
  animator.Play("Arc");
  // pi/2 units/s while turning 90 degrees/s to the right: radius 1, a quarter circle in 1 s.
  world().StepFrames(60, 1.0f / 60.0f);
  ExpectNear(t.Position(), Vec3(1.0f, 0.0f, 1.0f), 2e-3f);
  EXPECT_NEAR(platform::math::Angle(t.Rotation(), platform::math::Euler(0, 90, 0)), 0.0f, 0.05f);
}

TEST_F(RootMotion, AClipThatDoesNotLoopStopsMovingAtItsEnd) {
  Animator& animator = Mover();
  animator.Play("Step Once");
  // Sixteen steps make 2 s, twice the clip's length. The second half must add nothing, and the
  // last step must report a delta of exactly zero rather than repeat the last motion.
  world().StepFrames(16, 0.125f);
  ExpectNear(animator.GetTransform().Position(), Vec3(0, 0, 1.0f));
  EXPECT_EQ(animator.DeltaPosition(), Vec3(0.0f));
}

TEST_F(RootMotion, VelocityCurvesAreIntegratedOverThePass) {
  Animator& animator = Mover();
  animator.Play("Ramp");
  // The distance is the area under the curve. Taking the speed at the start of each step would
  // give 0.9 and at its end 1.1, both far outside the tolerance, so the curve has to be integrated
  // across the step.
  world().StepFrames(10, 0.1f);  // 0 to 2 units/s linearly over 1 s: 1 unit
  ExpectNear(animator.GetTransform().Position(), Vec3(0, 0, 1.0f), 1e-3f);
}

TEST_F(RootMotion, FadeBlendsTheMotionByItsWeight) {
  Animator& animator = Mover();
  // Lets the animator settle in Idle first, so that the fade has a motionless state to start from.
  world().Step(0.125f);
  animator.CrossFadeInFixedTime("Walk", 0.5f);
  world().StepFrames(4, 0.125f);  // the weight rises 0 to 1 over 0.5 s: half the distance
  // Four steps of 0.125 s are exactly the fade's length, so it must be over by now. The average
  // weight is 0.5, which gives 1.5 * 0.5 s * 0.5 = 0.375 units.
  ASSERT_FALSE(animator.IsInTransition(0));
  ExpectNear(animator.GetTransform().Position(), Vec3(0, 0, 1.5f * 0.25f));
}

TEST_F(RootMotion, WithoutApplyRootMotionNothingMoves) {
  Animator& animator = MakeAnimator(kController);
  animator.Play("Walk");
  world().StepFrames(4, 0.125f);
  ExpectNear(animator.GetTransform().Position(), Vec3(0.0f));
  // The delta covers the last step only, 0.1875 units, not the four steps together. Velocity is
  // that delta per second, so it doesn't depend on the step's length.
  ExpectNear(animator.DeltaPosition(), Vec3(0, 0, 1.5f * 0.125f));  // still reported
  ExpectNear(animator.Velocity(), Vec3(0, 0, 1.5f));
}

// A character's system: takes the motion, turns it into a velocity itself.
class MotionTaker : public platform::Behaviour, public platform::AnimatorMoveListener, public platform::AnimatorIKListener {
 public:
  // Keeps a pointer to the caller's list, which has to outlive the component.
  explicit MotionTaker(std::vector<std::string>& calls) : m_calls(&calls) {}
  // Sums the deltas so that a test can compare the whole path with what the Transform would have
  // travelled. It never moves the object itself.
  void OnAnimatorMove(Animator& animator) override {
    total += animator.DeltaPosition();
    lastDelta = animator.LastDeltaTime();
    m_calls->push_back("Move");
  }
  void OnAnimatorIK(Animator&, int layer) override { m_calls->push_back("IK " + std::to_string(layer)); }
  Vec3 total{0.0f};
  float lastDelta = 0.0f;

 private:
  std::vector<std::string>* m_calls;
};

TEST_F(RootMotion, AListenerTakesTheMotionInsteadOfTheTransform) {
  Animator& animator = Mover();
  auto& taker = animator.GetGameObject().AddComponent<MotionTaker>(calls);
  animator.SetUpdateMode(platform::AnimatorUpdateMode::AnimatePhysics);
  animator.Play("Walk");
  // In this mode the listener is called once per physics step, not once per frame. Ten frames of
  // 0.1 s hold 1 s, hence 50 calls, and the 1.5 units must arrive without loss or repetition.
  world().StepFrames(10, 0.1f);  // 50 physics steps of 0.02 s
  ExpectNear(animator.GetTransform().Position(), Vec3(0.0f));
  ExpectNear(taker.total, Vec3(0, 0, 1.5f), 1e-3f);
  EXPECT_FLOAT_EQ(taker.lastDelta, 0.02f);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Move"), 50);

  // A disabled listener gives the motion back to the Transform.
  taker.SetEnabled(false);
  // The object starts from the origin because the listener kept all earlier motion. Half a second
  // at 1.5 units/s gives 0.75, so nothing withheld before is caught up on.
  world().StepFrames(5, 0.1f);
  ExpectNear(animator.GetTransform().Position(), Vec3(0, 0, 0.75f), 1e-3f);
}

TEST_F(RootMotion, IKPassRunsAfterTheMotionForLayersThatAskForIt) {
  Animator& animator = Mover();
  animator.GetGameObject().AddComponent<MotionTaker>(calls);
  // Idle has no root motion, yet the move hook still runs in each frame. Layer 0 gets no IK call
  // because it doesn't ask for the pass.
  world().StepFrames(2, 0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"Move", "IK 1", "Move", "IK 1"}));
}

// ---------------------------------------------------------------------------------------------
// Parameter blends and backward play

constexpr const char* kBlendController = R"({
  "parameters": [{"name": "Forward", "type": "float"}, {"name": "Turn", "type": "float"},
                 {"name": "Climb", "type": "float", "default": 1}],
  "layers": [{"name": "Base Layer", "states": [
    {"name": "Locomotion", "loop": true, "rootMotionBlend": [
      {"parameter": "Forward", "keys": [{"value": 0, "velocity": [0, 0, 0]}, {"value": 0.5, "velocity": [0, 0, 1.5]},
                                        {"value": 1, "velocity": [0, 0, 4]}]},
      {"parameter": "Turn", "keys": [{"value": -1, "angularSpeedY": -90}, {"value": 1, "angularSpeedY": 90}]}]},
    {"name": "Climb", "length": 1, "loop": true, "speedParameter": "Climb",
     "rootMotion": {"velocity": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 2, 0]},
                                 {"time": 1, "value": [0, 0, 0]}]}},
    {"name": "Step Once", "length": 1, "rootMotion": {"velocity": [0, 0, 1]}}
  ]}]
})";

TEST_F(RootMotion, ABlendSetsTheSpeedByItsParameter) {
  struct Case {
    float forward;
    float metresPerSecond;
  };
  // Keys at 0, 0.5 (a walk) and 1 (a run); linear between, held beyond.
  const Case kCases[] = {{0.0f, 0.0f}, {0.25f, 0.75f}, {0.5f, 1.5f}, {0.75f, 2.75f}, {1.0f, 4.0f}, {2.0f, 4.0f}};
  // Each case gets its own animator starting at the origin and runs for 1 s, so the distance
  // equals the speed. For 0.75, halfway between the keys at 0.5 and 1, that is (1.5 + 4) / 2 =
  // 2.75.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.forward);
    Animator& animator = MakeAnimator(kBlendController);
    animator.SetApplyRootMotion(true);
    animator.SetFloat("Forward", c.forward);
    world().StepFrames(10, 0.1f);
    ExpectNear(animator.GetTransform().Position(), Vec3(0, 0, c.metresPerSecond), 1e-3f);
  }
}

TEST_F(RootMotion, BlendsAddUpSoAWalkTurnsByItsTurnParameter) {
  Animator& animator = MakeAnimator(kBlendController);
  animator.SetApplyRootMotion(true);
  // Halfway between 0 and -1 on keys from -90 to 90 gives -45 degrees/s, so one second turns the
  // object by -45 degrees. Forward is still 0, so the other blend adds no movement.
  animator.SetFloat("Turn", -0.5f);
  world().StepFrames(10, 0.1f);
  EXPECT_NEAR(platform::math::Angle(animator.GetTransform().Rotation(), platform::math::Euler(0, -45, 0)), 0.0f, 0.05f);
  ExpectNear(animator.GetTransform().Position(), Vec3(0.0f));
  // Walking now, straight along the new heading.
  animator.SetFloat("Forward", 0.5f);
  animator.SetFloat("Turn", 0.0f);
  world().StepFrames(10, 0.1f);
  // Both parts of the heading at -45 degrees have the same size: 1.5 / sqrt(2) is about 1.06, to
  // the left and ahead.
  const float s = 1.5f / std::sqrt(2.0f);
  ExpectNear(animator.GetTransform().Position(), Vec3(-s, 0, s), 1e-3f);
}

TEST_F(RootMotion, PlayingBackwardRetracesThePath) {
  Animator& animator = MakeAnimator(kBlendController);
  animator.SetApplyRootMotion(true);
  animator.Play("Climb");
  world().StepFrames(10, 0.1f);  // one cycle up: 1 unit
  ExpectNear(animator.GetTransform().Position(), Vec3(0, 1, 0), 1e-3f);
  // The state names this parameter as its speed, so a negative value runs the clip backward
  // without touching the animator's own speed.
  animator.SetFloat("Climb", -1.0f);
  world().StepFrames(5, 0.1f);  // back through the second half of the cycle
  ExpectNear(animator.GetTransform().Position(), Vec3(0, 0.5f, 0), 1e-3f);
  // Of these 0.7 s, 0.5 s lead back to the start and to height 0. The other 0.2 s run from the
  // cycle's end to time 0.8, where the speed is 0.8, so the area is 0.2 * 0.8 / 2 = 0.08 below the
  // origin. The time then reads 0.8, not -0.2.
  world().StepFrames(7, 0.1f);  // past the start: the loop wraps round into the end of the cycle
  ExpectNear(animator.GetTransform().Position(), Vec3(0, -0.08f, 0), 1e-3f);
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.8f, 1e-4f);
}

TEST_F(RootMotion, ATurningStepPlayedBackwardReturnsToItsStart) {
  Animator& animator = Mover();
  animator.Play("Arc");
  world().StepFrames(20, 0.05f);
  // Makes sure the object really left, since a return to the origin would otherwise prove nothing.
  // After a quarter circle of radius 1 the distance is about 1.41.
  ASSERT_GT(platform::math::Length(animator.GetTransform().Position()), 1.0f);
  animator.SetSpeed(-1.0f);
  world().StepFrames(20, 0.05f);
  // Coming back takes more than negating the velocity: the turn must be undone together with the
  // movement, or the way back would bend along another arc.
  ExpectNear(animator.GetTransform().Position(), Vec3(0.0f), 2e-3f);
  EXPECT_NEAR(platform::math::Angle(animator.GetTransform().Rotation(), platform::math::Identity()), 0.0f, 0.05f);
}

TEST_F(RootMotion, AClipThatDoesNotLoopStopsAtItsStartWhenPlayedBackward) {
  Animator& animator = MakeAnimator(kBlendController);
  animator.SetApplyRootMotion(true);
  animator.Play("Step Once", 0, 0.5f);
  animator.SetSpeed(-1.0f);
  // The clip starts at its middle, so only 0.5 s of the 1 s played here lies before its start.
  // That moves the object by -0.5, after which time and position stay put.
  world().StepFrames(10, 0.1f);
  ExpectNear(animator.GetTransform().Position(), Vec3(0, 0, -0.5f), 1e-4f);
  EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

TEST(RootMotionBlendAsset, NeedsAFloatParameterAndSortedKeys) {
  // One text holds three separate mistakes, and all three must appear in the message. This shows
  // that parsing goes on after the first error and gives the path to the place of each.
  auto result = platform::AnimatorController::Parse(R"({
    "parameters": [{"name": "OnGround", "type": "bool"}, {"name": "Forward", "type": "float"}],
    "layers": [{"name": "Base", "states": [{"name": "Walk", "rootMotionBlend": [
      {"parameter": "OnGround", "keys": [{"value": 0}]},
      {"parameter": "Forward", "keys": [{"value": 1, "velocity": [0, 0, 4]}, {"value": 0, "velocity": [0, 0, 0]}]},
      {"parameter": "Forward", "keys": []}]}]}]
  })", "blend.json");
  ASSERT_FALSE(result.Ok());
  const std::string& message = result.Message();
  EXPECT_NE(message.find("/rootMotionBlend/0/parameter: 'OnGround' is not a float parameter"), std::string::npos)
      << message;
  EXPECT_NE(message.find("/rootMotionBlend/1/keys/1/value: keys must be sorted by value"), std::string::npos);
  EXPECT_NE(message.find("/rootMotionBlend/2/keys: a blend needs at least one key"), std::string::npos);
}

}  // namespace
