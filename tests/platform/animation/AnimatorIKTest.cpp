// The Animator's humanoid rig: bones posed per state, hand and foot goals set in the IK pass
// and limited by the limbs' reach, the look-at, and bone positions that follow the object.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "AnimationFixture.h"
#include "platform/animation/AnimatorIKListener.h"
#include "platform/core/World.h"

namespace {

using platform::Animator;
using platform::AvatarIKGoal;
using platform::HumanBodyBones;
using platform::Quat;
using platform::Vec3;
namespace math = platform::math;

// Evaluates an Animator's humanoid skeleton and compares bone positions and rotations with values
// worked out by hand. AnimatorRig builds an object from kController with a GoalSetter beside the
// Animator; a test stores a function in the setter, runs frames, and that function sets goals from
// within the IK pass. Bones are read back in world space after the frame. Limb goals and look-at
// targets run as tables of cases, while poses, fades, layers and blends have tests of their own.
// The two last tests only parse faulty rig data.
constexpr const char* kController = R"({
  "parameters": [{"name": "Speed", "type": "float"}],
  "layers": [
    {"name": "Base Layer", "ikPass": true, "states": [
      {"name": "Stand", "loop": true},
      {"name": "Reach Up", "loop": true, "bones": {"RightHand": [0.2, 1.9, 0.1]}},
      {"name": "Wave", "length": 1, "loop": true,
       "bones": {"RightHand": [{"time": 0, "value": [0.3, 1.6, 0]}, {"time": 0.5, "value": [0.5, 1.6, 0]},
                               {"time": 1, "value": [0.3, 1.6, 0]}]}},
      {"name": "Gait", "length": 1, "loop": true, "bones": {"Head": [0, 1.6, 0.1]},
       "boneBlend": {"parameter": "Speed", "keys": [
         {"value": 0},
         {"value": 1, "bones": {"RightHand": [0.45, 1.0, 0], "Head": [0, 0, 0]}},
         {"value": 2, "bones": {"RightHand": [{"time": 0, "value": [0.45, 1.0, 0.2]}, {"time": 1, "value": [0.45, 1.0, 0.6]}]}}]}}
    ]},
    {"name": "Upper", "ikPass": true, "states": [
      {"name": "Empty", "loop": true},
      {"name": "Salute", "loop": true, "bones": {"RightHand": [0.1, 1.7, 0.2]}}
    ]}
  ]
})";

/// Sets goals from the test, in the IK pass of each layer.
class GoalSetter : public platform::Behaviour, public platform::AnimatorIKListener {
 public:
  // Calling an empty std::function throws, so the check lets tests that set no goals run with the
  // same rig.
  void OnAnimatorIK(Animator& animator, int layer) override {
    if (onIK) onIK(animator, layer);
  }
  // The tests' lambdas may capture locals by reference, so the frames that call them must run
  // while those locals are alive.
  std::function<void(Animator&, int)> onIK;
};

// Compares each axis on its own, so a failure shows which one is off. The default tolerance is
// meant for an object at scale 1.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// Angle in degrees between a rotation's forward and a direction.
float ForwardAngle(const Quat& rotation, const Vec3& direction) {
  // The angle has no sign and ignores roll about the forward axis. Against forward (+z), a yaw of
  // 90 gives 90 whether the turn goes left or right.
  return math::Angle(rotation * math::Forward(), direction);
}

// Base of the tests that need a skeleton. Rigged() has to run first, since it creates the object
// and fills in the setter; Place() is optional, and without it object space and world space are
// the same.
class AnimatorRig : public animtest::AnimatorFixture {
 protected:
  Animator& Rigged() {
    Animator& animator = MakeAnimator(kController);
    // The object owns the component; the fixture keeps only a pointer for setting onIK.
    setter = &animator.GetGameObject().AddComponent<GoalSetter>();
    return animator;
  }
  /// Puts the object at (3, 0, -2), facing +x, scale 2: local (x, y, z) is world
  /// (3 + 2z, 2y, -2 - 2x).
  static void Place(Animator& animator) {
    platform::Transform& t = animator.GetTransform();
    t.SetPosition(Vec3(3, 0, -2));
    // A yaw of 90 takes local +z to world +x and local +x to world -z, which is where the signs in
    // ToWorld come from.
    t.SetEulerAngles(Vec3(0, 90, 0));
    t.SetLocalScale(Vec3(2.0f));
  }
  static Vec3 ToWorld(const Vec3& local) {
    // Works out by hand what Place sets up, so the expected values do not lean on the Transform
    // under test. The two must be changed together. The right hand at (0.25, 1, 0) becomes (3, 2,
    // -2.5).
    return {3.0f + 2.0f * local.z, 2.0f * local.y, -2.0f - 2.0f * local.x};
  }
  // Null until Rigged() has run.
  GoalSetter* setter = nullptr;
};

// A limb goal and where the limb's end should come to rest. Targets and results are given in the
// object's frame; the test converts both with ToWorld.
struct GoalCase {
  const char* name;
  AvatarIKGoal goal;
  Vec3 target;  // object frame
  // The weight is applied before the reach limit. In the half-weight case the target is 0.604 from
  // the shoulder, just beyond the 0.6 arm, yet the hand lands exactly on the midpoint, z 0.2.
  // Limiting the target first would give about 0.199.
  float weight;
  // For a target out of reach this is the limb's root plus its full length towards the target:
  // from the hip at y 0.9, a 0.92 leg pulled straight down ends at y -0.02.
  Vec3 expected;  // object frame
};

// The standard rig: right shoulder (0.2, 1.45, 0), right hand (0.25, 1, 0), arm 0.6 long; left
// hip (-0.1, 0.9, 0), left foot (-0.1, 0, 0), leg 0.92 long.
const GoalCase kGoalCases[] = {
    {"weight 0 leaves the posed hand",
     AvatarIKGoal::RightHand,
     {0.4f, 1.3f, 0.3f},
     0.0f,
     {0.25f, 1.0f, 0.0f}},
    {"weight 1 within reach reaches the goal",
     AvatarIKGoal::RightHand,
     {0.4f, 1.3f, 0.3f},
     1.0f,
     {0.4f, 1.3f, 0.3f}},
    {"half weight goes half way",
     AvatarIKGoal::RightHand,
     {0.25f, 1.0f, 0.4f},
     0.5f,
     {0.25f, 1.0f, 0.2f}},
    {"beyond reach stops at full extension",
     AvatarIKGoal::RightHand,
     {0.2f, 1.45f, 2.0f},
     1.0f,
     {0.2f, 1.45f, 0.6f}},
    {"a foot lifted onto a step",
     AvatarIKGoal::LeftFoot,
     {-0.1f, 0.3f, 0.2f},
     1.0f,
     {-0.1f, 0.3f, 0.2f}},
    {"a foot pulled too far down stops stretched",
     AvatarIKGoal::LeftFoot,
     {-0.1f, -1.0f, 0.0f},
     1.0f,
     {-0.1f, -0.02f, 0.0f}},
};

// AnimatorRig already is a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second ::testing::Test base.
class AnimatorGoals : public AnimatorRig, public ::testing::WithParamInterface<GoalCase> {};

TEST_P(AnimatorGoals, MoveTheLimbWithinItsReach) {
  const GoalCase& c = GetParam();
  Animator& animator = Rigged();
  Place(animator);
  setter->onIK = [&c](Animator& a, int layer) {
    // Both layers have ikPass set, so the callback runs for each of them; the goal is to be set
    // for the base layer alone.
    if (layer != 0) return;
    // Goals are given in world space. ToWorld is static, so the lambda can call it without
    // capturing the fixture.
    a.SetIKPosition(c.goal, ToWorld(c.target));
    a.SetIKPositionWeight(c.goal, c.weight);
  };
  Frames(1);
  const platform::Limb& limb = platform::LimbOf(c.goal);
  ExpectNear(animator.GetBonePosition(limb.end), ToWorld(c.expected), 2e-4f);
  // The elbow or knee follows; both segments keep their length (times the scale of 2).
  const Vec3 root = animator.GetBonePosition(limb.root);
  const Vec3 middle = animator.GetBonePosition(limb.middle);
  // Checked for every row, including weight 0: a limb whose end is nearer than its full length
  // must bend at the middle joint, not shrink.
  EXPECT_NEAR(math::Distance(root, middle), 2.0f * platform::UpperLength(c.goal), 1e-3f);
  EXPECT_NEAR(math::Distance(middle, animator.GetBonePosition(limb.end)),
              2.0f * platform::LowerLength(c.goal), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimatorGoals, ::testing::ValuesIn(kGoalCases),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in a test
                           // name, so "half weight goes half way" becomes
                           // "half_weight_goes_half_way". Names must still differ after the
                           // replacement.
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             // isalnum is undefined for negative values, which a plain char can
                             // hold, hence the cast.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST_F(AnimatorRig, AGoalStartsOnTheAnimatedBoneAndLastsOnePass) {
  Animator& animator = Rigged();
  animator.Play("Reach Up");
  int passes = 0;
  Vec3 seen(0.0f);
  setter->onIK = [&](Animator& a, int layer) {
    // The order of the two conditions matters: passes counts base-layer calls only, so the call
    // for the upper layer does not use up the single pass that sets a goal.
    if (layer != 0 || ++passes > 1) return;
    // As the climbing hands do: an offset from where the state puts the hand.
    seen = a.GetIKPosition(AvatarIKGoal::RightHand);
    // The raised target is 0.56 from the shoulder, within the 0.6 arm, so the reach limit does not
    // disturb the expected 2.0.
    a.SetIKPosition(AvatarIKGoal::RightHand, seen + Vec3(0, 0.1f, 0));
    a.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
  };
  Frames(1);
  ExpectNear(seen, Vec3(0.2f, 1.9f, 0.1f));
  ExpectNear(animator.GetBonePosition(HumanBodyBones::RightHand), Vec3(0.2f, 2.0f, 0.1f));
  // The next pass sets nothing: the hand is back where the state puts it.
  Frames(1);
  ExpectNear(animator.GetBonePosition(HumanBodyBones::RightHand), Vec3(0.2f, 1.9f, 0.1f));
  // The weight falls back to 0 with each new pass, so a listener has to set its goals anew every
  // frame.
  EXPECT_FLOAT_EQ(animator.GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);
}

TEST_F(AnimatorRig, RotationGoalsTurnTheHandByTheirWeight) {
  Animator& animator = Rigged();
  float weight = 1.0f;
  // weight is captured by reference, so assigning it between frames changes the goal of the next
  // pass.
  setter->onIK = [&](Animator& a, int layer) {
    if (layer != 0) return;
    a.SetIKRotation(AvatarIKGoal::LeftHand, math::Euler(0, 90, 0));
    a.SetIKRotationWeight(AvatarIKGoal::LeftHand, weight);
  };
  Frames(1);
  EXPECT_NEAR(
      math::Angle(animator.GetBonePose(HumanBodyBones::LeftHand).rotation, math::Euler(0, 90, 0)),
      0.0f, 0.1f);
  weight = 0.5f;
  Frames(1);
  // The hand's rest rotation is the identity, so half of a 90 degree goal is a turn of 45.
  EXPECT_NEAR(
      math::Angle(animator.GetBonePose(HumanBodyBones::LeftHand).rotation, math::Identity()), 45.0f,
      0.1f);
  // The position goal was not weighted: the hand stays where it hangs.
  ExpectNear(animator.GetBonePosition(HumanBodyBones::LeftHand), Vec3(-0.25f, 1.0f, 0.0f));
}

TEST_F(AnimatorRig, GoalsOfAHigherLayerCountByItsWeight) {
  Animator& animator = Rigged();
  setter->onIK = [](Animator& a, int layer) {
    // Sets the goal from the upper layer only, with a goal weight of 1, so whatever is missing
    // from the full effect comes from the layer's weight.
    if (layer != 1) return;
    a.SetIKPosition(AvatarIKGoal::RightHand, Vec3(0.25f, 1.0f, 0.4f));
    a.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
  };
  Frames(1);  // the layer's weight is 0
  ExpectNear(animator.GetBonePosition(HumanBodyBones::RightHand), Vec3(0.25f, 1.0f, 0.0f));
  animator.SetLayerWeight(1, 0.5f);
  Frames(1);
  // Goal weight 1 times layer weight 0.5 moves the hand half of the 0.4 along z.
  ExpectNear(animator.GetBonePosition(HumanBodyBones::RightHand), Vec3(0.25f, 1.0f, 0.2f));
}

TEST_F(AnimatorRig, GoalsSetOutsideTheIKPassAreIgnoredWithAWarning) {
  Animator& animator = Rigged();
  animator.SetIKPosition(AvatarIKGoal::RightHand, Vec3(0.4f, 1.3f, 0.3f));
  animator.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
  animator.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
  Frames(1);
  ExpectNear(animator.GetBonePosition(HumanBodyBones::RightHand), Vec3(0.25f, 1.0f, 0.0f));
  EXPECT_TRUE(log().Contains(
      "Animator on 'Actor': SetIKPosition ignored: inverse-kinematics goals are set from "
      "OnAnimatorIK"));
  // Three calls give two warnings: SetIKPosition warns once, and the second SetIKPositionWeight
  // call is silent.
  EXPECT_EQ(log().Count(platform::LogLevel::Warning), 2u);  // once per setter
}

// ---------------------------------------------------------------------------------------------
// Look-at

struct LookCase {
  // Becomes the test's name, so it must be unique among the cases.
  const char* name;
  // Most cases use (5, 1.65, 0), level with the head and straight to its side, so a full turn is
  // exactly 90 degrees.
  Vec3 target;  // the head is at (0, 1.65, 0), facing +z
  // In the order of SetLookAtWeight's arguments. The first scales the whole look, the next three
  // the single parts, and clamp narrows the allowed turn: 0.5 leaves 90 degrees and 1 leaves none.
  float weight, body, head, eyes, clamp;
  // Measured from the world's +z, so it includes what the chest contributes: with body weight 1
  // the chest turns 45 and the head still ends at 90, not 135.
  float headDegrees;   // head forward turned away from +z
  float chestDegrees;  // chest forward turned away from +z
};

// The rows are positional: target, the five weights, then the expected head and chest angles. The
// target behind the head is shifted by 0.01 in x because an exactly opposite direction would leave
// the side of the turn undefined.
const LookCase kLookCases[] = {
    {"weight 0 keeps the head forward", {5, 1.65f, 0}, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"full weight looks at the target", {5, 1.65f, 0}, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 90.0f, 0.0f},
    {"half weight turns half way", {5, 1.65f, 0}, 0.5f, 0.0f, 1.0f, 0.0f, 0.0f, 45.0f, 0.0f},
    {"head weight 0 keeps the head", {5, 1.65f, 0}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"clamp 1 keeps the head", {5, 1.65f, 0}, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f},
    {"clamp 0.5 allows a quarter turn", {5, 1.65f, 0}, 1.0f, 0.0f, 1.0f, 0.0f, 0.5f, 90.0f, 0.0f},
    {"clamp 0.5 stops short of a target behind",
     {0.01f, 1.65f, -5},
     1.0f,
     0.0f,
     1.0f,
     0.0f,
     0.5f,
     90.0f,
     0.0f},
    {"body weight turns the chest half way",
     {5, 1.65f, 0},
     1.0f,
     1.0f,
     1.0f,
     0.0f,
     0.0f,
     90.0f,
     45.0f},
};

class AnimatorLookAt : public AnimatorRig, public ::testing::WithParamInterface<LookCase> {};

TEST_P(AnimatorLookAt, TurnsHeadAndChestByTheWeights) {
  const LookCase& c = GetParam();
  Animator& animator = Rigged();
  setter->onIK = [&c](Animator& a, int layer) {
    // The upper layer gets the same callback; its look-at is left alone.
    if (layer != 0) return;
    a.SetLookAtPosition(c.target);
    a.SetLookAtWeight(c.weight, c.body, c.head, c.eyes, c.clamp);
  };
  Frames(1);
  EXPECT_NEAR(ForwardAngle(animator.GetBonePose(HumanBodyBones::Head).rotation, math::Forward()),
              c.headDegrees, 0.05f);
  EXPECT_NEAR(ForwardAngle(animator.GetBonePose(HumanBodyBones::Chest).rotation, math::Forward()),
              c.chestDegrees, 0.05f);
  // The head stays where it is; only its rotation changes.
  ExpectNear(animator.GetBonePosition(HumanBodyBones::Head), Vec3(0, 1.65f, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimatorLookAt, ::testing::ValuesIn(kLookCases),
                         [](const auto& info) {
                           // Same rule as for the goal cases: "clamp 0.5 allows a quarter turn"
                           // becomes "clamp_0_5_allows_a_quarter_turn".
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST_F(AnimatorRig, EyesLookAtTheTargetOnTheirOwnWeight) {
  Animator& animator = Rigged();
  const Vec3 target(1, 1.7f, 1);
  setter->onIK = [&](Animator& a, int layer) {
    if (layer != 0) return;
    a.SetLookAtPosition(target);
    // Body and head weights are 0 and the eye weight is 1, so any turn of the head would be an
    // error.
    a.SetLookAtWeight(1.0f, 0.0f, 0.0f, 1.0f, 0.0f);
  };
  Frames(1);
  EXPECT_NEAR(ForwardAngle(animator.GetBonePose(HumanBodyBones::Head).rotation, math::Forward()),
              0.0f, 0.05f);
  for (HumanBodyBones eye : {HumanBodyBones::LeftEye, HumanBodyBones::RightEye}) {
    const platform::BonePose pose = animator.GetBonePose(eye);
    // Each eye aims from its own position, so the direction is taken per eye; measuring from the
    // head would be slightly off for both.
    EXPECT_NEAR(ForwardAngle(pose.rotation, target - pose.position), 0.0f, 0.05f);
  }
}

TEST_F(AnimatorRig, LookAtIsInWorldSpace) {
  Animator& animator = Rigged();
  Place(animator);
  // Straight ahead of the object (it faces +x): the head does not turn relative to it.
  setter->onIK = [](Animator& a, int layer) {
    if (layer != 0) return;
    // The point becomes (23, 3.3, -2), level with the head at (3, 3.3, -2) and straight along +x.
    // Read as object space, the same numbers would turn the head away.
    a.SetLookAtPosition(ToWorld(Vec3(0, 1.65f, 10)));
    a.SetLookAtWeight(1.0f);
  };
  Frames(1);
  EXPECT_NEAR(
      math::Angle(animator.GetBonePose(HumanBodyBones::Head).rotation, math::Euler(0, 90, 0)), 0.0f,
      0.05f);
}

// ---------------------------------------------------------------------------------------------
// Bones: the standard pose, per-state poses, following the object

TEST_F(AnimatorRig, BonesFollowTheObjectsPoseAndScale) {
  Animator& animator = Rigged();
  Frames(1);
  Place(animator);  // moved after the evaluation: the bones go along without one
  ExpectNear(animator.GetBonePosition(HumanBodyBones::Head), Vec3(3, 3.3f, -2));
  ExpectNear(animator.GetBonePosition(HumanBodyBones::RightHand), Vec3(3, 2, -2.5f));
  // The foot at local x -0.1 ends at world z -2 + 0.2 = -1.8.
  ExpectNear(animator.GetBonePosition(HumanBodyBones::LeftFoot), Vec3(3, 0, -1.8f));
  EXPECT_NEAR(
      math::Angle(animator.GetBonePose(HumanBodyBones::Hips).rotation, math::Euler(0, 90, 0)), 0.0f,
      0.05f);
}

TEST_F(AnimatorRig, AStatePosesTheBonesItNamesAndLeavesTheRest) {
  Animator& animator = Rigged();
  animator.Play("Reach Up");
  Frames(1);
  ExpectNear(animator.GetBonePosition(HumanBodyBones::RightHand), Vec3(0.2f, 1.9f, 0.1f));
  ExpectNear(animator.GetBonePosition(HumanBodyBones::LeftHand), Vec3(-0.25f, 1.0f, 0.0f));
  ExpectNear(animator.GetBonePosition(HumanBodyBones::Head), Vec3(0, 1.65f, 0));
  // The elbow the state does not name is placed between shoulder and hand.
  const Vec3 elbow = animator.GetBonePosition(HumanBodyBones::RightLowerArm);
  // Shoulder and hand are 0.46 apart, less than the two 0.3 segments together, so the elbow has to
  // bend.
  EXPECT_NEAR(math::Distance(animator.GetBonePosition(HumanBodyBones::RightUpperArm), elbow), 0.3f,
              1e-4f);
  EXPECT_NEAR(math::Distance(elbow, Vec3(0.2f, 1.9f, 0.1f)), 0.3f, 1e-4f);
}

TEST_F(AnimatorRig, BoneCurvesFollowNormalizedTime) {
  Animator& animator = Rigged();
  animator.Play("Wave");
  // Keys are joined linearly: a quarter into the pass is half way from 0.3 to 0.5, so 0.4. The
  // fourth frame completes the loop at 0.3 and the fifth starts to repeat it.
  const float expectedX[] = {0.4f, 0.5f, 0.4f, 0.3f, 0.4f};  // every quarter of a 1 s loop
  for (float x : expectedX) {
    Frames(1, 0.25f);
    EXPECT_NEAR(animator.GetBonePosition(HumanBodyBones::RightHand).x, x, 1e-4f);
  }
}

TEST_F(AnimatorRig, ACrossFadeBlendsThePoses) {
  Animator& animator = Rigged();
  animator.CrossFadeInFixedTime("Reach Up", 1.0f);
  Frames(2, 0.25f);  // half way through the fade
  // Makes sure that the fade is still running, since the finished pose would fail the next check
  // for a less obvious reason.
  ASSERT_TRUE(animator.IsInTransition(0));
  // Stand poses no bones, so the blend is the midpoint of the standard hand (0.25, 1, 0) and Reach
  // Up's (0.2, 1.9, 0.1).
  ExpectNear(animator.GetBonePosition(HumanBodyBones::RightHand), Vec3(0.225f, 1.45f, 0.05f));
}

TEST_F(AnimatorRig, AHigherLayerOverridesTheBonesItPosesByItsWeight) {
  Animator& animator = Rigged();
  animator.Play("Salute", 1);
  animator.SetLayerWeight(1, 0.5f);
  Frames(1);
  // Half way from the standard hand (0.25, 1, 0) to Salute's (0.1, 1.7, 0.2). The left hand, which
  // Salute does not name, keeps the base layer's pose.
  ExpectNear(animator.GetBonePosition(HumanBodyBones::RightHand), Vec3(0.175f, 1.35f, 0.1f));
  ExpectNear(animator.GetBonePosition(HumanBodyBones::LeftHand), Vec3(-0.25f, 1.0f, 0.0f));
}

// A bone blend mixes the poses of the two keys around the parameter's value (a bone a key
// leaves out standing as in the standard pose); beyond the keys the nearest holds. The state's
// own bones win over the blend's.
TEST_F(AnimatorRig, ABoneBlendMixesThePosesOfItsKeysByTheParameter) {
  struct Case {
    float speed;
    Vec3 hand;
  };
  // The key at 0 poses nothing and so stands for the standard hand at x 0.25. Speed 0.5 mixes x
  // 0.25 and 0.45 into 0.35; speed 1.5 mixes z 0 and 0.4 into 0.2. Speeds -1 and 5 lie outside the
  // keys and take the first and the last.
  const Case kCases[] = {
      {-1.0f, {0.25f, 1.0f, 0.0f}}, {0.0f, {0.25f, 1.0f, 0.0f}}, {0.5f, {0.35f, 1.0f, 0.0f}},
      {1.0f, {0.45f, 1.0f, 0.0f}},  {1.5f, {0.45f, 1.0f, 0.2f}}, {5.0f, {0.45f, 1.0f, 0.4f}},
  };
  Animator& animator = Rigged();
  animator.Play("Gait");
  Frames(2, 0.25f);  // half a pass in: the fast key's hand is at z 0.4
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.speed);
    animator.SetFloat("Speed", c.speed);
    // A frame of zero length evaluates the new speed without moving the curve, which keeps the
    // last key's hand at z 0.4 for all cases.
    Frames(1, 0.0f);
    ExpectNear(animator.GetBonePosition(HumanBodyBones::RightHand), c.hand);
    // The key at 1 puts the head at the origin, but the state's own bones name the head too and
    // win at every speed.
    ExpectNear(animator.GetBonePosition(HumanBodyBones::Head), Vec3(0, 1.6f, 0.1f));
  }
}

TEST(AnimatorRigAsset, UnknownBonesAreErrors) {
  auto result = platform::AnimatorController::Parse(
      R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "bones": {"RightPaw": [0, 1, 0]}}]}]})",
      "paw.json");
  ASSERT_FALSE(result.Ok());
  EXPECT_NE(
      result.Message().find("paw.json: /layers/0/states/0/bones/RightPaw: unknown bone 'RightPaw'"),
      std::string::npos)
      << result.Message();
}

TEST(AnimatorRigAsset, BoneBlendsNeedAFloatParameterAndSortedKeys) {
  // State A blends by a bool parameter; state B has its second key out of order and naming an
  // unknown bone. All three must appear in one message, so a fault in one key does not end the
  // reading of its bones.
  auto result = platform::AnimatorController::Parse(
      R"({"parameters": [{"name": "On", "type": "bool"}, {"name": "Speed", "type": "float"}],
          "layers": [{"name": "Base", "states": [
            {"name": "A", "boneBlend": {"parameter": "On", "keys": [{"value": 0}]}},
            {"name": "B", "boneBlend": {"parameter": "Speed", "keys": [{"value": 1}, {"value": 0, "bones": {"Tail": [0, 1, 0]}}]}}]}]})",
      "gait.json");
  ASSERT_FALSE(result.Ok());
  for (const char* expected : {"gait.json: /layers/0/states/0/boneBlend/parameter: 'On' is not a float parameter",
                               "/layers/0/states/1/boneBlend/keys/1/value: keys must be sorted by value",
                               "/layers/0/states/1/boneBlend/keys/1/bones/Tail: unknown bone 'Tail'"}) {
    EXPECT_NE(result.Message().find(expected), std::string::npos) << expected << "\n" << result.Message();
  }
}

}  // namespace
