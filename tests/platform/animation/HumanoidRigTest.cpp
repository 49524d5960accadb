// The humanoid rig without a scene: the standard pose and the two-bone reach that every hand
// and foot goal goes through.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "platform/animation/HumanoidRig.h"

namespace {

using platform::AvatarIKGoal;
using platform::HumanBodyBones;
using platform::Vec3;
namespace math = platform::math;

// The enum value is used directly as the index, so the table has to hold its positions in the
// order of HumanBodyBones. There is no range check here.
const Vec3& Default(HumanBodyBones bone) {
  return platform::DefaultBonePositions()[static_cast<size_t>(bone)];
}

TEST(HumanoidRig, StandardPoseIsAStandingHumanOfAboutOnePointEight) {
  EXPECT_FLOAT_EQ(Default(HumanBodyBones::Hips).y, 1.0f);
  EXPECT_FLOAT_EQ(Default(HumanBodyBones::Head).y, 1.65f);
  for (HumanBodyBones hand : {HumanBodyBones::LeftHand, HumanBodyBones::RightHand}) {
    EXPECT_FLOAT_EQ(Default(hand).y, 1.0f);
  }
  EXPECT_LT(Default(HumanBodyBones::LeftHand).x, -0.2f);  // at the sides, left on -x
  EXPECT_GT(Default(HumanBodyBones::RightHand).x, 0.2f);
  for (HumanBodyBones foot : {HumanBodyBones::LeftFoot, HumanBodyBones::RightFoot}) {
    EXPECT_FLOAT_EQ(Default(foot).y, 0.0f);
  }
  // Elbows and knees sit where the limbs' lengths put them, elbows behind, knees in front.
  for (AvatarIKGoal goal : {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftHand,
                            AvatarIKGoal::RightHand}) {
    // LimbOf names the three joints, and the pose is measured between them. The lengths reported
    // for a goal must agree with the pose, or a limb solved with those lengths would not fit the
    // standing skeleton.
    const platform::Limb& limb = platform::LimbOf(goal);
    EXPECT_NEAR(math::Distance(Default(limb.root), Default(limb.middle)),
                platform::UpperLength(goal), 1e-5f);
    EXPECT_NEAR(math::Distance(Default(limb.middle), Default(limb.end)),
                platform::LowerLength(goal), 1e-5f);
  }
  EXPECT_LT(Default(HumanBodyBones::RightLowerArm).z, 0.0f);
  EXPECT_GT(Default(HumanBodyBones::RightLowerLeg).z, 0.0f);
}

// One row of the parameterised test. The name also becomes part of the test's name, so two rows
// must not share one.
struct ReachCase {
  const char* name;
  Vec3 target;
  Vec3 expectedEnd;
};

// Root at the origin, two segments of 0.3, bending toward -z.
const ReachCase kReachCases[] = {
    {"within reach reaches the target", {0.0f, -0.4f, 0.1f}, {0.0f, -0.4f, 0.1f}},
    {"exactly at full length", {0.6f, 0.0f, 0.0f}, {0.6f, 0.0f, 0.0f}},
    {"beyond reach stops stretched toward it", {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 0.6f}},
    {"on the root the limb folds up", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
};

class TwoBoneReach : public ::testing::TestWithParam<ReachCase> {};

TEST_P(TwoBoneReach, EndAndMiddleKeepTheSegmentLengths) {
  const ReachCase& c = GetParam();
  const Vec3 root(0.0f);
  const auto s = platform::SolveTwoBone(root, c.target, 0.3f, 0.3f, Vec3(0, 0, -1));
  EXPECT_NEAR(s.end.x, c.expectedEnd.x, 1e-4f);
  EXPECT_NEAR(s.end.y, c.expectedEnd.y, 1e-4f);
  EXPECT_NEAR(s.end.z, c.expectedEnd.z, 1e-4f);
  // The lengths hold even where the target can't be met. With the target on the root, the end
  // returns to the origin while the middle joint still stands 0.3 away, so both distances stay
  // 0.3.
  EXPECT_NEAR(math::Distance(root, s.middle), 0.3f, 1e-4f);
  EXPECT_NEAR(math::Distance(s.middle, s.end), 0.3f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoBoneReach, ::testing::ValuesIn(kReachCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so "exactly at full length" becomes
                             // "exactly_at_full_length". The cast keeps a negative char from
                             // reaching isalnum, where it would be undefined behaviour.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST(TwoBoneReach, TheMiddleJointBendsTowardTheHint) {
  const auto back =
      platform::SolveTwoBone(Vec3(0.0f), Vec3(0, -0.4f, 0), 0.3f, 0.3f, Vec3(0, 0, -1));
  // This hint is neither of unit length nor square to the limb. Its y part runs along the line to
  // the target and must not shift the joint, which lands at z = +0.2236, the mirror of the other
  // solve.
  const auto front =
      platform::SolveTwoBone(Vec3(0.0f), Vec3(0, -0.4f, 0), 0.3f, 0.3f, Vec3(0, 0.5f, 1));
  // Half the way down, off the line by sqrt(0.3^2 - 0.2^2).
  EXPECT_NEAR(back.middle.y, -0.2f, 1e-4f);
  EXPECT_NEAR(back.middle.z, -std::sqrt(0.05f), 1e-4f);
  EXPECT_NEAR(front.middle.z, std::sqrt(0.05f), 1e-4f);
}

TEST(HumanBodyBonesNames, RoundTrip) {
  for (int i = 0; i < platform::kHumanBoneCount; ++i) {
    const auto bone = static_cast<HumanBodyBones>(i);
    // FindBone returns an optional, so a name it can't find compares unequal to the bone and fails
    // here too.
    EXPECT_EQ(platform::FindBone(platform::BoneName(bone)), bone);
  }
  EXPECT_FALSE(platform::FindBone("Tail").has_value());
}

}  // namespace
