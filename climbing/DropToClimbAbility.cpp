#include "climbing/DropToClimbAbility.h"

#include "character/ThirdPersonSystem.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace game {

namespace {

const platform::Vec3 kUp{0.0f, 1.0f, 0.0f};
/// How far below the edge and out from the face the room probe starts, units.
constexpr float kProbeBelowEdge = 0.1f;
constexpr float kProbeOutOfFace = 0.15f;
constexpr float kRoomProbeRadius = 0.1f;
/// A face whose normal rises this much or more is a slope, not a drop.
constexpr float kMaxFaceNormalY = 0.1f;
/// The start position is held this long after entering, seconds.
constexpr float kPinTime = 0.1f;

}  // namespace

void DropToClimbAbility::Reset() {
  m_TransitionDuration = 0.2f;
  m_FinishOnAnimationEnd = true;
  m_UseRootMotion = true;
  m_UseRotationRootMotion = true;
  m_UseVerticalRootMotion = true;
  m_EnterState = "Climb.Drop to Ledge Bellow";
}

bool DropToClimbAbility::CastBellow(platform::RaycastHit& hitBellow) {
  const platform::Transform& t = GetTransform();
  const platform::Vec3 forward = t.Forward();
  const platform::Vec3 origin = t.Position() + forward * m_DistanceToCast - kUp * m_MaxHeightBellow;
  platform::PhysicsWorld& physics = GetWorld().Service<platform::PhysicsWorld>();
  const auto hit = physics.Raycast(origin, -forward, m_DistanceToCast, m_DroppableLayer);
  if (!hit) return false;
  hitBellow = *hit;
  const platform::Vec3 q = hit->point - kUp * kProbeBelowEdge + hit->normal * kProbeOutOfFace;
  const platform::Vec3 bottom = q - kUp * (System().CapsuleOriginalHeight() - kProbeOutOfFace);
  const bool roomBelow = !physics.CheckCapsule(q, bottom, kRoomProbeRadius, platform::kAllLayers,
                                               platform::QueryTriggerInteraction::Ignore);
  return roomBelow && hit->normal.y < kMaxFaceNormalY;
}

bool DropToClimbAbility::TryEnterAbility() {
  platform::RaycastHit hit;
  if (!CastBellow(hit)) return false;
  platform::Transform& t = GetTransform();
  m_PositionFromLedge = hit.point - hit.normal * m_OffseFromLedge;
  m_PositionFromLedge.y = t.Position().y;
  const platform::Quat r = platform::math::FromToRotation(t.Forward(), hit.normal);
  m_RotationOnLedge = glm::normalize(platform::Quat(r.w, 0.0f, r.y, 0.0f));
  t.SetRotation(t.Rotation() * m_RotationOnLedge);
  return true;
}

bool DropToClimbAbility::ForceEnterAbility() {
  return m_UseInputStateToEnter == InputEnterType::Noone && TryEnterAbility();
}

void DropToClimbAbility::OnEnterAbility() {
  ThirdPersonAbility::OnEnterAbility();
  ThirdPersonSystem& system = System();
  system.SetVelocity(platform::Vec3(0.0f));
  GetTransform().SetPosition(m_PositionFromLedge);
  m_TargetGround = system.GroundHitInfo.hitObject;
  system.SetCapsuleEnabled(false);
  system.SetUseGravity(false);
}

void DropToClimbAbility::FixedUpdateAbility() {
  ThirdPersonSystem& system = System();
  // Still standing on it, the system's ground handling has carried the character this step and
  // left the carry in DeltaPos; asking again would find the ground unmoved since and lose it.
  const bool carried = system.IsGrounded && system.GroundHitInfo.hitObject.Get() == m_TargetGround.Get();
  if (!carried) system.UpdatePositionOnMovableObject(m_TargetGround.Get());
  m_PositionFromLedge += system.DeltaPos;
  if (FixedClock() < AbilityEnterFixedTime + kPinTime) GetTransform().SetPosition(m_PositionFromLedge);
}

void DropToClimbAbility::OnExitAbility() {
  ThirdPersonAbility::OnExitAbility();
  ThirdPersonSystem& system = System();
  system.SetCapsuleEnabled(true);
  system.SetUseGravity(true);
  const platform::Vec3 v = system.RigidbodyPart().Velocity();
  system.SetVelocity({0.0f, v.y, 0.0f});
  m_TargetGround = {};
}

}  // namespace game
