#pragma once
// HumanoidRig: the few bones of a humanoid that the game reads back (head, hands, feet and the
// joints between), posed per state, then corrected by the inverse-kinematics goals and the
// look-at target of each IK pass. There is no skinned skeleton: a bone is a point with a
// rotation in the character's root frame (+z forward, +x right, y up, feet at y = 0), in the
// object's local units, so the object's scale sizes the rig and its pose carries it along.
//
// Limbs are two bones (upper arm + forearm, thigh + shin). A hand or foot goal pulls the end
// of its limb toward the goal by the goal's weight, never farther than the limb reaches from
// the shoulder or hip; the elbow or knee follows, bent toward the back or the front.
//
// The Animator owns one rig and drives it: PoseFromStates each evaluation, then per IK layer
// BeginPass, the listeners' goals, Solve.

#include <array>
#include <optional>
#include <string_view>

#include "platform/core/Math.h"

namespace platform {

enum class HumanBodyBones {
  Hips,
  Spine,
  Chest,
  Neck,
  Head,
  LeftEye,
  RightEye,
  LeftUpperArm,  ///< the shoulder joint
  LeftLowerArm,  ///< the elbow
  LeftHand,      ///< the wrist
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,  ///< the hip joint
  LeftLowerLeg,  ///< the knee
  LeftFoot,      ///< the ankle, on the ground when standing
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
};
inline constexpr int kHumanBoneCount = static_cast<int>(HumanBodyBones::RightFoot) + 1;

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };
inline constexpr int kIKGoalCount = 4;

/// "LeftHand", "Head", ... as content writes them.
std::string_view BoneName(HumanBodyBones bone);
std::optional<HumanBodyBones> FindBone(std::string_view name);

/// The bone an IK goal moves (a hand or a foot) and the root and middle joint of its limb.
struct Limb {
  HumanBodyBones root;
  HumanBodyBones middle;
  HumanBodyBones end;
  /// Root-frame direction the middle joint bends toward (elbows back, knees forward).
  Vec3 bendDirection;
};
const Limb& LimbOf(AvatarIKGoal goal);

/// Positions of every bone of a rig, in the root frame.
using BonePositions = std::array<Vec3, kHumanBoneCount>;

/// A standing humanoid of about 1.8 units: hips at 1.0, head at 1.65, hands hanging at the
/// sides at 1.0, feet on the ground at 0.
const BonePositions& DefaultBonePositions();

/// Lengths of the limb segments of the standard rig, in root-frame units.
inline constexpr float kUpperArmLength = 0.30f;
inline constexpr float kForearmLength = 0.30f;
inline constexpr float kThighLength = 0.46f;
inline constexpr float kShinLength = 0.46f;
/// Upper and lower segment lengths of a goal's limb.
float UpperLength(AvatarIKGoal goal);
float LowerLength(AvatarIKGoal goal);

struct TwoBoneSolution {
  Vec3 middle;  ///< elbow or knee
  Vec3 end;     ///< hand or foot: the target, or where the stretched limb stops short of it
};

/// Place a two-bone limb rooted at `root` so that its end lies on `target`, or as near as the
/// limb reaches (fully stretched toward it when too far, at the shortest bend when too near).
/// The middle joint bends toward `bendHint` (any vector off the root-target line).
TwoBoneSolution SolveTwoBone(const Vec3& root, const Vec3& target, float upperLength,
                             float lowerLength, const Vec3& bendHint);

/// Weights of the look-at, as SetLookAtWeight takes them; each 0..1.
struct LookAtWeights {
  float weight = 0.0f;  ///< overall
  float body = 0.0f;    ///< how much the chest turns with it (up to half the way)
  float head = 1.0f;
  float eyes = 0.0f;
  /// 0: the head may turn all the way round; 1: it does not turn; 0.5: up to 90 degrees.
  float clamp = 0.5f;
};

class HumanoidRig {
 public:
  HumanoidRig() { ResetPose(); }

  /// Every bone back to the standard pose, identity rotations, goals cleared.
  void ResetPose();
  /// Set the posed (animated) positions; `given[i]` tells which came from a state. Elbows and
  /// knees not given are placed between their shoulder/hip and hand/foot.
  void SetPose(const BonePositions& positions, const std::array<bool, kHumanBoneCount>& given);

  /// Start an IK pass: every goal sits on its animated hand or foot with weight 0, the
  /// look-at weight is 0.
  void BeginPass();
  /// Apply the goals and the look-at set since BeginPass. `layerWeight` scales every weight
  /// (the base layer passes 1).
  void Solve(float layerWeight);

  // Goals, in the root frame.
  void SetGoalPosition(AvatarIKGoal goal, const Vec3& position) {
    m_goals[Index(goal)].position = position;
  }
  void SetGoalRotation(AvatarIKGoal goal, const Quat& rotation) {
    m_goals[Index(goal)].rotation = rotation;
  }
  void SetGoalPositionWeight(AvatarIKGoal goal, float weight) {
    m_goals[Index(goal)].positionWeight = math::Clamp01(weight);
  }
  void SetGoalRotationWeight(AvatarIKGoal goal, float weight) {
    m_goals[Index(goal)].rotationWeight = math::Clamp01(weight);
  }
  const Vec3& GoalPosition(AvatarIKGoal goal) const { return m_goals[Index(goal)].position; }
  const Quat& GoalRotation(AvatarIKGoal goal) const { return m_goals[Index(goal)].rotation; }
  float GoalPositionWeight(AvatarIKGoal goal) const { return m_goals[Index(goal)].positionWeight; }
  float GoalRotationWeight(AvatarIKGoal goal) const { return m_goals[Index(goal)].rotationWeight; }

  /// Look-at target in the root frame.
  void SetLookAtPosition(const Vec3& position) { m_lookAt = position; }
  void SetLookAtWeights(const LookAtWeights& weights);
  const Vec3& LookAtPosition() const { return m_lookAt; }
  const LookAtWeights& GetLookAtWeights() const { return m_lookAtWeights; }

  /// Root-frame position and rotation of a bone as last posed and solved.
  const Vec3& Position(HumanBodyBones bone) const { return m_positions[Index(bone)]; }
  const Quat& Rotation(HumanBodyBones bone) const { return m_rotations[Index(bone)]; }

 private:
  struct Goal {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
  };
  static size_t Index(HumanBodyBones bone) { return static_cast<size_t>(bone); }
  static size_t Index(AvatarIKGoal goal) { return static_cast<size_t>(goal); }
  void SolveLimb(AvatarIKGoal goal, float layerWeight);
  void SolveLookAt(float layerWeight);

  BonePositions m_positions{};
  std::array<Quat, kHumanBoneCount> m_rotations{};
  std::array<Goal, kIKGoalCount> m_goals{};
  Vec3 m_lookAt{0.0f, 1.65f, 1.0f};
  LookAtWeights m_lookAtWeights{0.0f, 0.0f, 1.0f, 0.0f, 0.5f};
};

}  // namespace platform
