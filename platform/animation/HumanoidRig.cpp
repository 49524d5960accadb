/*
 * Holds a humanoid's bone positions and rotations in the rig's own space and bends its limbs and
 * gaze toward weighted goals. SetPose or ResetPose supplies the pose, BeginPass places the goals
 * on the current hands and feet with zero weight, the setters change them, and Solve blends the
 * result back into the same bones. SolveTwoBone does the geometry for the standard pose, for
 * elbows and knees that no state poses, and for the goals. Because Solve overwrites the pose,
 * repeated passes build on each other until the next pose is set.
 */
#include "platform/animation/HumanoidRig.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using B = HumanBodyBones;

// Indexed by the value of HumanBodyBones, so the order must match that enumeration; FindBone turns
// an index back into a bone the same way.
constexpr std::string_view kBoneNames[kHumanBoneCount] = {
    "Hips",          "Spine",         "Chest",         "Neck",         "Head",
    "LeftEye",       "RightEye",      "LeftUpperArm",  "LeftLowerArm", "LeftHand",
    "RightUpperArm", "RightLowerArm", "RightHand",     "LeftUpperLeg", "LeftLowerLeg",
    "LeftFoot",      "RightUpperLeg", "RightLowerLeg", "RightFoot",
};

// Elbows bend back (and down when the arm is raised forward); knees bend forward (and up when
// the leg is raised forward).
const Vec3 kElbowBend = math::Normalized(Vec3(0.0f, -1.0f, -1.0f));
// Must stay above kLimbs, which copies it: within a source file these constants are initialized in
// order of definition.
const Vec3 kKneeBend = math::Normalized(Vec3(0.0f, 1.0f, 1.0f));

// Indexed by the value of AvatarIKGoal. Each row names the root, middle and end joints, then the
// bend used when the pose gives none.
const Limb kLimbs[kIKGoalCount] = {
    {B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot, kKneeBend},
    {B::RightUpperLeg, B::RightLowerLeg, B::RightFoot, kKneeBend},
    {B::LeftUpperArm, B::LeftLowerArm, B::LeftHand, kElbowBend},
    {B::RightUpperArm, B::RightLowerArm, B::RightHand, kElbowBend},
};

constexpr AvatarIKGoal kGoals[kIKGoalCount] = {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot,
                                               AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand};

bool IsArm(AvatarIKGoal goal) {
  return goal == AvatarIKGoal::LeftHand || goal == AvatarIKGoal::RightHand;
}

/// A unit vector perpendicular to `axis`.
Vec3 AnyPerpendicular(const Vec3& axis) {
  const Vec3 other = std::abs(axis.y) < 0.9f ? math::Up() : math::Forward();
  return math::Normalized(math::Cross(axis, other));
}

/// Rotation that looks along `direction` from `base`'s forward, turned at most `maxDegrees`.
Quat LookToward(const Quat& base, const Vec3& direction, float maxDegrees) {
  const Quat full = math::LookRotation(direction, math::Up());
  return math::RotateTowards(base, full, maxDegrees);
}

// The elbows and knees are not listed but solved from the limb lengths, so the standard pose
// agrees with what the solver produces later.
BonePositions MakeDefaultPose() {
  BonePositions p{};
  auto set = [&p](B bone, Vec3 v) { p[static_cast<size_t>(bone)] = v; };
  set(B::Hips, {0.0f, 1.0f, 0.0f});
  set(B::Spine, {0.0f, 1.15f, 0.0f});
  set(B::Chest, {0.0f, 1.35f, 0.0f});
  set(B::Neck, {0.0f, 1.55f, 0.0f});
  set(B::Head, {0.0f, 1.65f, 0.0f});
  set(B::LeftEye, {-0.032f, 1.70f, 0.09f});
  set(B::RightEye, {0.032f, 1.70f, 0.09f});
  set(B::LeftUpperArm, {-0.2f, 1.45f, 0.0f});
  set(B::LeftHand, {-0.25f, 1.0f, 0.0f});
  set(B::RightUpperArm, {0.2f, 1.45f, 0.0f});
  set(B::RightHand, {0.25f, 1.0f, 0.0f});
  set(B::LeftUpperLeg, {-0.1f, 0.9f, 0.0f});
  set(B::LeftFoot, {-0.1f, 0.0f, 0.0f});
  set(B::RightUpperLeg, {0.1f, 0.9f, 0.0f});
  set(B::RightFoot, {0.1f, 0.0f, 0.0f});
  // Elbows and knees where the limbs' lengths put them.
  for (AvatarIKGoal goal : kGoals) {
    const Limb& limb = LimbOf(goal);
    const TwoBoneSolution s =
        SolveTwoBone(p[static_cast<size_t>(limb.root)], p[static_cast<size_t>(limb.end)],
                     UpperLength(goal), LowerLength(goal), limb.bendDirection);
    p[static_cast<size_t>(limb.middle)] = s.middle;
  }
  return p;
}

}  // namespace

std::string_view BoneName(HumanBodyBones bone) {
  return kBoneNames[static_cast<size_t>(bone)];
}

// The match is exact, including case; an unknown name gives an empty result.
std::optional<HumanBodyBones> FindBone(std::string_view name) {
  for (int i = 0; i < kHumanBoneCount; ++i) {
    if (kBoneNames[i] == name) return static_cast<HumanBodyBones>(i);
  }
  return std::nullopt;
}

const Limb& LimbOf(AvatarIKGoal goal) {
  return kLimbs[static_cast<size_t>(goal)];
}

float UpperLength(AvatarIKGoal goal) {
  return IsArm(goal) ? kUpperArmLength : kThighLength;
}
float LowerLength(AvatarIKGoal goal) {
  return IsArm(goal) ? kForearmLength : kShinLength;
}

// Built on the first call and shared afterwards; callers that change a pose work on a copy.
const BonePositions& DefaultBonePositions() {
  static const BonePositions kPose = MakeDefaultPose();
  return kPose;
}

// Places the middle and end joints of a two-bone limb so that both lengths hold. With lengths 3
// and 4 and a target 5 away, along is (9 - 16 + 25) / 10 = 1.8 and off is 2.4.
TwoBoneSolution SolveTwoBone(const Vec3& root, const Vec3& target, float upperLength,
                             float lowerLength, const Vec3& bendHint) {
  const float reach = upperLength + lowerLength;
  const float shortest = std::abs(upperLength - lowerLength);
  const Vec3 toTarget = target - root;
  const float distance = math::Length(toTarget);
  // A target on the root itself gives no direction: the limb then hangs down.
  const Vec3 direction = distance > 1e-5f ? toTarget / distance : Vec3(0.0f, -1.0f, 0.0f);
  // Too far a target leaves the limb straight and short of it; too near a one leaves it folded.
  // With lengths 3 and 4, a target 10 away is treated as 7, giving along 3 and off 0.
  const float d = std::clamp(distance, shortest, reach);

  TwoBoneSolution out;
  out.end = root + direction * d;
  // Law of cosines: distance of the middle joint along the root-end line, and off it.
  const float along =
      d > 1e-5f ? (upperLength * upperLength - lowerLength * lowerLength + d * d) / (2.0f * d)
                : upperLength;
  // Rounding can make the difference slightly negative when the limb is straight, and the square
  // root would then give NaN.
  const float off = std::sqrt(std::max(0.0f, upperLength * upperLength - along * along));
  // Only the part of the hint at right angles to the limb line can move the joint without changing
  // the lengths. A hint parallel to the line leaves nothing, so some perpendicular is chosen
  // instead.
  Vec3 bend = bendHint - direction * math::Dot(bendHint, direction);
  bend = math::SqrLength(bend) > 1e-8f ? math::Normalized(bend) : AnyPerpendicular(direction);
  out.middle = root + direction * along + bend * off;
  return out;
}

// BeginPass comes last because it copies the goals from the bones just reset.
void HumanoidRig::ResetPose() {
  m_positions = DefaultBonePositions();
  m_rotations.fill(math::Identity());
  BeginPass();
}

// The pose carries positions only, so rotations restart from the identity and turns from earlier
// solves do not build up. Goals are left alone until BeginPass.
void HumanoidRig::SetPose(const BonePositions& positions,
                          const std::array<bool, kHumanBoneCount>& given) {
  m_positions = positions;
  m_rotations.fill(math::Identity());
  for (AvatarIKGoal goal : kGoals) {
    const Limb& limb = LimbOf(goal);
    // A middle joint posed by a state is kept, even if its distances differ from the standard limb
    // lengths.
    if (given[Index(limb.middle)]) continue;
    const TwoBoneSolution s =
        SolveTwoBone(m_positions[Index(limb.root)], m_positions[Index(limb.end)], UpperLength(goal),
                     LowerLength(goal), limb.bendDirection);
    // Only the middle joint: a posed hand or foot stays where the state put it.
    m_positions[Index(limb.middle)] = s.middle;
  }
}

// Goals start on the hands and feet as they are now, so a listener that raises only a weight does
// not pull the limb toward an old goal. For the look-at only the overall weight is cleared; its
// target and the other weights carry over.
void HumanoidRig::BeginPass() {
  for (AvatarIKGoal goal : kGoals) {
    Goal& g = m_goals[Index(goal)];
    g.position = m_positions[Index(LimbOf(goal).end)];
    g.rotation = m_rotations[Index(LimbOf(goal).end)];
    g.positionWeight = 0.0f;
    g.rotationWeight = 0.0f;
  }
  m_lookAtWeights.weight = 0.0f;
}

// Each weight is limited to 0 to 1 here, so the products and the turning limit in SolveLookAt stay
// in range.
void HumanoidRig::SetLookAtWeights(const LookAtWeights& weights) {
  m_lookAtWeights.weight = math::Clamp01(weights.weight);
  m_lookAtWeights.body = math::Clamp01(weights.body);
  m_lookAtWeights.head = math::Clamp01(weights.head);
  m_lookAtWeights.eyes = math::Clamp01(weights.eyes);
  m_lookAtWeights.clamp = math::Clamp01(weights.clamp);
}

// A layer without weight leaves the pose untouched. Limbs and gaze are both scaled by the layer's
// weight.
void HumanoidRig::Solve(float layerWeight) {
  layerWeight = math::Clamp01(layerWeight);
  if (layerWeight <= 0.0f) return;
  for (AvatarIKGoal goal : kGoals) SolveLimb(goal, layerWeight);
  SolveLookAt(layerWeight);
}

void HumanoidRig::SolveLimb(AvatarIKGoal goal, float layerWeight) {
  const Goal& g = m_goals[Index(goal)];
  const Limb& limb = LimbOf(goal);
  const float positionWeight = g.positionWeight * layerWeight;
  if (positionWeight > 0.0f) {
    const Vec3 root = m_positions[Index(limb.root)];
    // The weight moves the target, not the solved joints, so the limb keeps its lengths at partial
    // weights. A hand at height 1.0 with a goal at 2.0, goal weight 0.5 and layer weight 0.5 aims
    // for 1.25.
    const Vec3 target = math::Lerp(m_positions[Index(limb.end)], g.position, positionWeight);
    // Keep the bend of the animated pose where it has one.
    const Vec3 animatedBend = m_positions[Index(limb.middle)] - root;
    const Vec3 line = math::Normalized(target - root);
    const Vec3 off = animatedBend - line * math::Dot(animatedBend, line);
    // In a nearly straight limb the sideways part is too small to give a steady direction, so the
    // limb's default bend is used.
    const Vec3 hint = math::Length(off) > 1e-3f ? off : limb.bendDirection;
    const TwoBoneSolution s =
        SolveTwoBone(root, target, UpperLength(goal), LowerLength(goal), hint);
    m_positions[Index(limb.middle)] = s.middle;
    m_positions[Index(limb.end)] = s.end;
  }
  // Rotation has its own weight and applies even when the position weight is zero, so a hand can
  // turn without being moved.
  const float rotationWeight = g.rotationWeight * layerWeight;
  if (rotationWeight > 0.0f) {
    Quat& rotation = m_rotations[Index(limb.end)];
    rotation = math::Slerp(rotation, g.rotation, rotationWeight);
  }
}

void HumanoidRig::SolveLookAt(float layerWeight) {
  const LookAtWeights& w = m_lookAtWeights;
  const float weight = w.weight * layerWeight;
  if (weight <= 0.0f) return;
  // A clamp of 0 allows the full 180 degrees, 0.5 allows 90, and 1 allows no turn at all.
  const float maxDegrees = 180.0f * (1.0f - w.clamp);
  const Vec3 head = m_positions[Index(B::Head)];
  const Vec3 toTarget = m_lookAt - head;
  // A target on the head gives no direction to look in, so the pose stays as it is.
  if (math::Length(toTarget) < 1e-4f) return;

  // The chest turns up to half of the way with the body weight.
  Quat& chest = m_rotations[Index(B::Chest)];
  // With every weight at 1 the chest goes halfway toward its limited turn. Only its rotation
  // changes; the head and arm positions do not follow.
  chest = math::Slerp(chest, LookToward(chest, toTarget, maxDegrees), weight * w.body * 0.5f);

  Quat& headRotation = m_rotations[Index(B::Head)];
  // The earlier rotation is kept so that the turn made in this step alone can be worked out and
  // passed to the eyes.
  const Quat before = headRotation;
  headRotation = math::Slerp(before, LookToward(before, toTarget, maxDegrees), weight * w.head);
  // The eyes ride on the head, then turn toward the target themselves.
  const Quat headTurn = headRotation * glm::inverse(before);
  for (B eye : {B::LeftEye, B::RightEye}) {
    Vec3& position = m_positions[Index(eye)];
    // Swings the eye around the head by that turn; without this the eyes would stay in place while
    // the head rotates under them.
    position = head + headTurn * (position - head);
    Quat& rotation = m_rotations[Index(eye)];
    rotation = headTurn * rotation;
    const Vec3 eyeToTarget = m_lookAt - position;
    if (math::Length(eyeToTarget) < 1e-4f) continue;
    // The limit is measured from the head's new rotation, so it bounds how far the eyes turn
    // within the head, not their total turn.
    const Quat look = LookToward(headRotation, eyeToTarget, maxDegrees);
    rotation = math::Slerp(rotation, look, weight * w.eyes);
  }
}

}  // namespace platform
