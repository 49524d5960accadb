// Parameters: defaults, typed access, damped floats, triggers, layer weights.

#include <gtest/gtest.h>

#include <cmath>

#include "AnimationFixture.h"
#include "platform/core/World.h"

namespace {

using platform::Animator;

// Shared by the tests below that pass it by name, which hard-code its numbers, so a change here
// means changing their expectations. The parameters start at 0.25, true and 3, and the trigger,
// which gives no default, starts unset. The layers start at weights 1, 0.5 and 0: a first layer
// without a weight gets full weight, a later one without a weight gets none.
constexpr const char* kController = R"({
  "parameters": [
    {"name": "Forward", "type": "float", "default": 0.25},
    {"name": "idle", "type": "bool", "default": true},
    {"name": "Mode", "type": "int", "default": 3},
    {"name": "Jump", "type": "trigger"}
  ],
  "layers": [
    {"name": "Base Layer", "states": [{"name": "Idle", "loop": true}]},
    {"name": "Upper", "weight": 0.5, "states": [{"name": "Wave"}]},
    {"name": "Right Arm", "states": [{"name": "Hold"}]}
  ]
})";

class AnimatorParameters : public animtest::AnimatorFixture {};

TEST_F(AnimatorParameters, StartAtTheAssetDefaultsAndReadBackWhatIsSet) {
  Animator& animator = MakeAnimator(kController);
  EXPECT_FLOAT_EQ(animator.GetFloat("Forward"), 0.25f);
  EXPECT_TRUE(animator.GetBool("idle"));
  EXPECT_EQ(animator.GetInteger("Mode"), 3);
  EXPECT_FALSE(animator.GetBool("Jump"));

  // Each new value differs from its default, so a write that did nothing would show. Names and
  // hashes are mixed on purpose of coverage: "idle" is written by hash and read by name, "Forward"
  // the other way round, and both must reach the same parameter.
  animator.SetFloat("Forward", 0.75f);
  animator.SetBool(Animator::StringToHash("idle"), false);
  animator.SetInteger("Mode", -2);
  animator.SetTrigger("Jump");
  EXPECT_FLOAT_EQ(animator.GetFloat(Animator::StringToHash("Forward")), 0.75f);
  EXPECT_FALSE(animator.GetBool("idle"));
  EXPECT_EQ(animator.GetInteger("Mode"), -2);
  // A set trigger reads as true through GetBool until it is reset. No frame runs in between, so
  // nothing else can clear it.
  EXPECT_TRUE(animator.GetBool("Jump"));
  animator.ResetTrigger("Jump");
  EXPECT_FALSE(animator.GetBool("Jump"));
  // Reading a trigger through GetBool must not count as a type mismatch.
  EXPECT_EQ(log().Count(platform::LogLevel::Warning), 0u);
}

TEST_F(AnimatorParameters, UnknownNamesAndWrongTypesWarnOnceAndChangeNothing) {
  Animator& animator = MakeAnimator(kController, "Lion");
  for (int i = 0; i < 3; ++i) animator.SetBool("roar", true);  // e.g. every frame a key is held
  EXPECT_TRUE(log().Contains("Animator on 'Lion': no parameter 'roar'"));
  EXPECT_EQ(log().Count(platform::LogLevel::Warning), 1u);

  // A bool converted to float would leave 1.0 here, so the 0.25 read back shows that the write was
  // dropped, not converted.
  animator.SetBool("Forward", true);
  EXPECT_TRUE(log().Contains("parameter 'Forward' is a float, not a bool"));
  EXPECT_FLOAT_EQ(animator.GetFloat("Forward"), 0.25f);
  // No conversion from float to int either, even though 9.0 would fit exactly.
  animator.SetFloat("Mode", 9.0f);
  EXPECT_EQ(animator.GetInteger("Mode"), 3);
  // "idle" is already true, so its value cannot reveal whether the trigger call was refused. The
  // warning count below does that.
  animator.SetTrigger("idle");
  EXPECT_TRUE(animator.GetBool("idle"));
  EXPECT_FALSE(animator.GetBool("roar"));
  // One warning each for "roar", "Forward", "Mode" and "idle". Reading "roar" just above adds no
  // fifth, because that name has been reported already.
  EXPECT_EQ(log().Count(platform::LogLevel::Warning), 4u);
  EXPECT_TRUE(animator.HasParameter("Jump"));
  EXPECT_FALSE(animator.HasParameter("roar"));
}

// Called every physics step with the step length, a damped set follows a critically damped
// spring: x(t) = target - (target - x0)(1 + wt)e^(-wt) with w = 2 / dampTime, never overshooting.
TEST_F(AnimatorParameters, DampedSetFollowsACriticallyDampedCurve) {
  Animator& animator = MakeAnimator(kController);
  // The expected curve below is written for x0 = 0 and a target of 1, so the asset default of 0.25
  // has to be replaced first.
  animator.SetFloat("Forward", 0.0f);
  const float dampTime = 0.1f;
  const float step = 0.02f;
  // With dampTime 0.1 this is 20 per second. After the first step wt = 0.4 and the curve gives 1 -
  // 1.4 * e^-0.4, about 0.06; after five steps wt = 2 and it gives 1 - 3 * e^-2, about 0.59.
  const float w = 2.0f / dampTime;
  float previous = 0.0f;
  for (int i = 1; i <= 40; ++i) {
    animator.SetFloat("Forward", 1.0f, dampTime, step);
    const float value = animator.GetFloat("Forward");
    const float t = step * static_cast<float>(i);
    const float expected = 1.0f - (1.0f + w * t) * std::exp(-w * t);
    // The value is built up step by step while the curve is exact, so the two are compared within
    // 0.01, not for equality.
    EXPECT_NEAR(value, expected, 0.01f) << "after " << t << " s";
    // Together these two checks rule out overshoot and ringing, which the tolerance above could
    // hide near the target.
    EXPECT_GE(value, previous);
    EXPECT_LE(value, 1.0f);
    previous = value;
  }
  // At wt = 16 the exact curve is only about 2e-6 short of 1, so this bound is mostly room for the
  // stepping.
  EXPECT_NEAR(previous, 1.0f, 1e-3f);  // 0.8 s is eight damp times
}

TEST_F(AnimatorParameters, DampedSetEdgeCases) {
  Animator& animator = MakeAnimator(kController);
  animator.SetFloat("Forward", 0.0f);
  animator.SetFloat("Forward", 1.0f, 0.0f, 0.02f);  // no damp time: at once
  EXPECT_FLOAT_EQ(animator.GetFloat("Forward"), 1.0f);
  animator.SetFloat("Forward", 0.0f, 0.1f, 0.0f);  // no time passed: no change
  EXPECT_FLOAT_EQ(animator.GetFloat("Forward"), 1.0f);

  // An immediate set drops the damping speed, so damping toward the value just set holds it.
  for (int i = 0; i < 5; ++i) animator.SetFloat("Forward", 0.0f, 0.1f, 0.02f);
  // The five damped steps before this have the value falling from 1 toward 0. A speed left over
  // from them would pull the next damped call below 0.5.
  animator.SetFloat("Forward", 0.5f);
  animator.SetFloat("Forward", 0.5f, 0.1f, 0.02f);
  EXPECT_FLOAT_EQ(animator.GetFloat("Forward"), 0.5f);
}

TEST_F(AnimatorParameters, LayerWeightsStartAtTheAssetDefaultsAndClamp) {
  Animator& animator = MakeAnimator(kController);
  // An assertion that stops the test, since the indices used below mean nothing with another
  // number of layers.
  ASSERT_EQ(animator.LayerCount(), 3);
  EXPECT_FLOAT_EQ(animator.GetLayerWeight(0), 1.0f);
  EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 0.5f);
  EXPECT_FLOAT_EQ(animator.GetLayerWeight(2), 0.0f);
  EXPECT_EQ(animator.GetLayerIndex("Right Arm"), 2);
  EXPECT_EQ(animator.GetLayerName(1), "Upper");
  // A name that matches no layer gives -1, which is not a valid index.
  EXPECT_EQ(animator.GetLayerIndex("Left Arm"), -1);

  animator.SetLayerWeight(2, 0.3f);
  EXPECT_FLOAT_EQ(animator.GetLayerWeight(2), 0.3f);
  // Weights are held to the range 0 to 1: 4 is stored as 1, and -1 further down as 0.
  animator.SetLayerWeight(1, 4.0f);
  EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 1.0f);
  animator.SetLayerWeight(1, -1.0f);
  EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 0.0f);
  // Writing to a layer that does not exist warns and has no effect, and reading its weight gives
  // 0.
  animator.SetLayerWeight(5, 1.0f);
  EXPECT_TRUE(log().Contains("no layer 5"));
  EXPECT_FLOAT_EQ(animator.GetLayerWeight(5), 0.0f);
}

TEST_F(AnimatorParameters, DisablingRestoresDefaults) {
  Animator& animator = MakeAnimator(kController);
  animator.SetFloat("Forward", 0.9f);
  animator.SetLayerWeight(2, 1.0f);
  // No frame runs between disabling and enabling, so the reset comes from this pair of calls alone
  // and not from an evaluation.
  animator.SetEnabled(false);
  animator.SetEnabled(true);
  EXPECT_FLOAT_EQ(animator.GetFloat("Forward"), 0.25f);
  EXPECT_FLOAT_EQ(animator.GetLayerWeight(2), 0.0f);
}

TEST_F(AnimatorParameters, StatesWriteTheFloatsTheirCurvesDrive) {
  // The walk cycle says which foot leads: the left one in the first half of each step.
  Animator& animator = MakeAnimator(R"({
    "parameters": [{"name": "LeftFoot", "type": "float"}],
    "layers": [{"name": "Base Layer", "states": [
      {"name": "Idle", "loop": true},
      {"name": "Walk", "length": 1, "loop": true, "parameterCurves": {"LeftFoot": [
        {"time": 0, "value": 1}, {"time": 0.5, "value": 1}, {"time": 0.5, "value": 0}, {"time": 1, "value": 0}]}}
    ]}]
  })");
  // This is the value the fade starts from. The two keys at time 0.5 in the Walk curve make it
  // drop from 1 to 0 at once instead of sloping.
  animator.SetFloat("LeftFoot", 0.3f);
  Frames(1, 0.25f);
  EXPECT_FLOAT_EQ(animator.GetFloat("LeftFoot"), 0.3f);  // Idle drives nothing
  animator.CrossFadeInFixedTime("Walk", 0.5f);
  Frames(1, 0.25f);  // half way into the fade toward the first half of the cycle
  // Half of the 0.3 held before the fade plus half of the 1 that Walk's curve gives at 0.25: 0.15
  // + 0.5 = 0.65.
  EXPECT_FLOAT_EQ(animator.GetFloat("LeftFoot"), 0.65f);
  // The first of these frames ends the 0.5 s fade, so by the second the curve alone sets the
  // value, and at 0.75 it gives 0.
  Frames(2, 0.25f);  // walking, 0.75 into the cycle
  EXPECT_FLOAT_EQ(animator.GetFloat("LeftFoot"), 0.0f);
  // The curve is sampled at the position within the cycle, 1.25 - 1 = 0.25, where it is 1 again.
  Frames(1, 0.5f);  // 1.25: the next cycle
  EXPECT_FLOAT_EQ(animator.GetFloat("LeftFoot"), 1.0f);
}

// The two entries fail for different reasons, with the same wording: "Mirror" is declared but is a
// bool, and "Speed" is not declared at all. One parse must report both, each with the path of its
// entry in the JSON, so the parser may not stop at the first error.
TEST(AnimatorParameterCurves, MustDriveAFloatParameter) {
  auto result = platform::AnimatorController::Parse(R"({
    "parameters": [{"name": "Mirror", "type": "bool"}],
    "layers": [{"name": "Base", "states": [{"name": "Walk", "parameterCurves": {"Mirror": 1, "Speed": 1}}]}]
  })", "curves.json");
  ASSERT_FALSE(result.Ok());
  EXPECT_NE(result.Message().find("/layers/0/states/0/parameterCurves/Mirror: 'Mirror' is not a float parameter"),
            std::string::npos) << result.Message();
  EXPECT_NE(result.Message().find("/parameterCurves/Speed: 'Speed' is not a float parameter"), std::string::npos);
}

}  // namespace
