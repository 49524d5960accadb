/*
 * Moves the Animator's hand and foot goals onto the ledge and wall around a climbing character.
 * Measuring and writing are separate: RunIK casts against the world and stores height corrections
 * for the hands and forward shifts for the feet, and OnAnimatorIK applies whatever was stored
 * last. A cast that finds nothing leaves its correction as it was, so a goal keeps its last offset
 * instead of jumping. The onHang flag ties the halves together: it picks the hand offset both for
 * measuring and for writing, and it switches the foot goals off.
 */
#include "climbing/ClimbIK.h"

#include <cmath>

#include "character/CastAhead.h"
#include "character/ThirdPersonSystem.h"
#include "climbing/ClimbingAbility.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/DebugDraw.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace game {

namespace math = platform::math;
using platform::AvatarIKGoal;
using platform::HumanBodyBones;
using platform::RaycastHit;
using platform::Vec3;

namespace {

const Vec3 kUp{0.0f, 1.0f, 0.0f};

}  // namespace

void ClimbIK::Awake() { m_Animator = GetGameObject().GetComponent<platform::Animator>(); }

// The inverse-kinematics pass belongs to the physics-mode Animator, so the weights ease by the
// physics step and not by frame time.
float ClimbIK::FixedStep() const { return GetWorld().GetTime().FixedDeltaTime(); }

bool ClimbIK::ClimbingIsActive() const {
  const ThirdPersonSystem* system = m_System.Get();
  return system && dynamic_cast<const ClimbingAbility*>(system->ActiveAbility()) != nullptr;
}

// --- The inverse-kinematics pass --------------------------------------------------------------

void ClimbIK::OnAnimatorIK(platform::Animator& animator, int layer) {
  if (layer != 0) return;
  const float dt = FixedStep();

  if (ClimbingIsActive()) {
    // Each pass closes a share of the remaining gap: at rate 3 with a step of 0.02 s that is 6
    // percent, so 0.5 becomes 0.53.
    handWeight = math::Lerp(handWeight, 1.0f, m_HandIKSmooth * dt);
    if (m_RunFootIK && !onHang) {
      animator.SetIKPositionWeight(AvatarIKGoal::RightFoot, 1.0f);
      animator.SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1.0f);
      SetFootIKPos(animator, AvatarIKGoal::RightFoot, rFootDelta);
      SetFootIKPos(animator, AvatarIKGoal::LeftFoot, lFootDelta);
    }
  } else {
    // After a climb the goals are still written below with a shrinking weight, so the hands ease
    // off the ledge instead of snapping away. The interpolation only approaches 0, which is why a
    // small threshold ends it.
    handWeight = math::Lerp(handWeight, 0.0f, 5.0f * dt);
    if (std::abs(handWeight) < 1e-6f) return;  // the hands are released
  }

  if (!m_RunHandIK) return;

  if (ApplyRightHandIK) {
    // The right hand has a factor of its own on top of handWeight. While ApplyRightHandIK is off
    // the factor fades, so when the flag returns the hand eases in from the faded value rather
    // than jumping to full weight.
    animator.SetIKPositionWeight(AvatarIKGoal::RightHand, rightHandWeight * handWeight);
    SetIK(animator, AvatarIKGoal::RightHand, rDeltaY);
    rightHandWeight = math::Lerp(rightHandWeight, 1.0f, m_HandIKSmooth * dt);
  } else {
    rightHandWeight = math::Lerp(rightHandWeight, 0.0f, m_HandIKSmooth * dt);
  }

  if (ApplyLeftHandIK) {
    animator.SetIKPositionWeight(AvatarIKGoal::LeftHand, handWeight);
    SetIK(animator, AvatarIKGoal::LeftHand, lDeltaY);
  }
}

// The goal is shifted in the character's local space, so that sideways and forward follow its
// facing, and then turned back into a world position.
void ClimbIK::SetIK(platform::Animator& animator, AvatarIKGoal hand, float deltaY) {
  const platform::Transform& self = GetTransform();
  const Vec3 local = self.InverseTransformPoint(animator.GetIKPosition(hand));
  const Vec3& offset = onHang ? m_HandOffsetOnHang : m_HandOffset;
  // Mirrored: a positive x moves the right hand to the character's left, the left hand to its
  // right.
  const float x = hand == AvatarIKGoal::RightHand ? local.x - offset.x : local.x + offset.x;
  const Vec3 goal = self.TransformPoint({x, local.y + deltaY, local.z + offset.z});
  const ThirdPersonSystem* system = m_System.Get();
  // DeltaPos is how far moving ground carried the character this step; the goal is shifted by the
  // same amount.
  animator.SetIKPosition(hand, goal + (system ? system->DeltaPos : Vec3(0.0f)));
}

// Only local z changes: the foot keeps the height and sideways place the animation gave it. A
// negative footDelta pulls it back.
void ClimbIK::SetFootIKPos(platform::Animator& animator, AvatarIKGoal foot, float footDelta) {
  const platform::Transform& self = GetTransform();
  const Vec3 local = self.InverseTransformPoint(animator.GetIKPosition(foot));
  const Vec3 goal = self.TransformPoint({local.x, local.y, local.z + footDelta});
  const ThirdPersonSystem* system = m_System.Get();
  animator.SetIKPosition(foot, goal + (system ? system->DeltaPos : Vec3(0.0f)));
}

// --- The measurements -------------------------------------------------------------------------

void ClimbIK::RunIK(const RaycastHit& topHit, int32_t climbingMask, platform::GameObject* CurrentLedge) {
  const platform::Animator* animator = m_Animator.Get();
  if (!animator) return;
  const platform::Transform& self = GetTransform();

  // 1. Hand references: beside P at the hand's sideways offset, at the height of the ledge top.
  const auto handReference = [&](HumanBodyBones bone) {
    Vec3 world = animator->GetBonePosition(bone);
    // The bone supplies only the sideways position. Height comes from the ledge hit and depth is
    // reset to the character's own plane, so how far the arm reaches forward does not move the
    // start of the casts.
    world.y = topHit.point.y;
    Vec3 local = self.InverseTransformPoint(world);
    local.z = 0.0f;
    return self.TransformPoint(local);
  };
  RightHandReference = handReference(HumanBodyBones::RightHand);
  LeftHandReference = handReference(HumanBodyBones::LeftHand);

  // 2-3. Hand heights.
  m_HandLayers = climbingMask;
  CastHand(RightHandReference, rDeltaY, CurrentLedge);
  CastHand(LeftHandReference, lDeltaY, CurrentLedge);

  // 4-5. Foot references in the sideways plane through P, and how far the wall is.
  const auto footReference = [&](HumanBodyBones bone) {
    Vec3 local = self.InverseTransformPoint(animator->GetBonePosition(bone));
    local.z = 0.0f;
    return self.TransformPoint(local);
  };
  RightFootPosReference = footReference(HumanBodyBones::RightFoot);
  LeftFootPosReference = footReference(HumanBodyBones::LeftFoot);
  CastFeet();
}

// Two casts find the ledge top at one hand: an upright capsule goes forward to the face of the
// held ledge, then a thin lying one drops from above that hit onto its top. Hits on objects other
// than CurrentLedge are skipped, so a neighbouring ledge cannot pull the hand.
void ClimbIK::CastHand(const Vec3& reference, float& delta, platform::GameObject* CurrentLedge) {
  platform::PhysicsWorld& physics = GetWorld().Service<platform::PhysicsWorld>();
  const platform::Transform& self = GetTransform();
  const Vec3 forward = self.Forward();
  const Vec3 a = reference - kUp * (m_HandCapsuleHeight * 0.5f);
  const Vec3 b = a + kUp * m_HandCapsuleHeight;
  platform::DebugDraw* draw = DebugCasts ? &GetWorld().Service<platform::DebugDraw>() : nullptr;
  if (draw) {
    draw->Line(a, a + forward * m_DistanceToCast, {0, 0, 1, 1});
    draw->Line(b, b + forward * m_DistanceToCast, {0, 0, 1, 1});
  }
  const std::vector<RaycastHit> walls =
      physics.CapsuleCastAll(a, b, m_HandCapsuleRadius, forward, m_DistanceToCast, m_HandLayers);
  const float offsetY = onHang ? m_HandOffsetOnHang.y : m_HandOffset.y;
  for (const RaycastHit& wall : walls) {
    // A collider the cast starts in has no point to measure from.
    if (IsStartOverlap(wall) || wall.hitObject.Get() != CurrentLedge) continue;
    // With the default sizes the lying capsule starts 1 unit above the wall hit and reaches 0.375
    // to either side of it along the character's forward.
    const Vec3 start = wall.point + kUp * m_DistanceToCast - forward * (m_HandCapsuleHeight * 0.5f);
    const Vec3 end = start + forward * m_HandCapsuleHeight;
    if (draw) {
      draw->Line(start, start - kUp * (1.5f * m_DistanceToCast), {0, 0, 1, 1});
      draw->Line(end, end - kUp * (1.5f * m_DistanceToCast), {0, 0, 1, 1});
    }
    const std::vector<RaycastHit> tops =
        physics.CapsuleCastAll(start, end, 0.1f * m_HandCapsuleRadius, -kUp, 1.5f * m_DistanceToCast, m_HandLayers);
    for (const RaycastHit& top : tops) {
      if (IsStartOverlap(top) || top.hitObject.Get() != wall.hitObject.Get()) continue;
      // A top 1.62 above the character's position with an offset of 1.5 gives 0.12, so the hand
      // goal rises by that much.
      delta = top.point.y - self.Position().y - offsetY;
      return;
    }
  }
}

void ClimbIK::CastFeet() {
  platform::PhysicsWorld& physics = GetWorld().Service<platform::PhysicsWorld>();
  const platform::Transform& self = GetTransform();
  const Vec3 forward = self.Forward();
  const Vec3 flat{forward.x, 0.0f, forward.z};
  const auto measure = [&](const Vec3& reference, float wallOffset, float& delta) {
    const auto hit = physics.SphereCast(reference, 0.1f, flat, m_DistanceToCast, m_FeetLayers,
                                        platform::QueryTriggerInteraction::Collide);
    // The goal lies wallOffset off the wall along its normal. For a wall faced squarely 0.6 ahead
    // and an offset of 0.48 the shift is 0.12; at 0.4 ahead it is -0.08.
    if (hit) delta = self.InverseTransformPoint(hit->point + hit->normal * wallOffset).z;
  };
  measure(RightFootPosReference, m_RightFootWallOfsset, rFootDelta);
  measure(LeftFootPosReference, m_LeftFootWallOfsset, lFootDelta);
}

}  // namespace game
