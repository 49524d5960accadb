#include "climbing/WallRun.h"

#include <cmath>

#include "character/ThirdPersonSystem.h"
#include "climbing/AbilityLookup.h"
#include "climbing/LedgeGeometry.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace game {

namespace math = platform::math;
using platform::Vec3;

namespace {

const Vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kCastRadius = 0.1f;
/// The side casts ahead of and behind the character, units along the aid direction.
constexpr float kAidSpacing = 0.5f;
constexpr float kFlatWallDot = 0.8f;
/// Slowest rise, units/s, at which a run starts.
constexpr float kMinRiseSpeed = 1.0f;
constexpr float kTurnFactor = 0.1f;
/// Metres beyond the run distance still counted as at it.
constexpr float kHoldTolerance = 0.005f;
/// The pull towards the wall while farther than the run distance: the change of speed per step
/// of a unit impulse on a unit mass, whatever the character weighs (units/s).
constexpr float kPullSpeed = 1.0f;
/// The push into the wall on leaving: a force of 10 on a unit mass for one step (units/s^2).
constexpr float kLeavePush = 10.0f;
constexpr const char* kReferenceName = "Wall Reference Object";

}  // namespace

// --- Geometry ---------------------------------------------------------------------------------

namespace wallrun {

bool IsFlatWall(const Vec3& middle, const Vec3& ahead, const Vec3& behind) {
  return math::Dot(middle, ahead) > kFlatWallDot && math::Dot(middle, behind) > kFlatWallDot;
}

std::optional<WallDirection> SideForHop(ClimbJumpType type) {
  if (type == ClimbJumpType::Right) return WallDirection::Left;
  if (type == ClimbJumpType::Left) return WallDirection::Right;
  return std::nullopt;
}

float RunYaw(const Vec3& wallNormal, WallDirection side) {
  const float facingNormal = std::atan2(wallNormal.x, wallNormal.z) * math::kRad2Deg;
  return facingNormal + (side == WallDirection::Right ? 90.0f : -90.0f);
}

std::optional<Vec3> PushedOutLocal(const Vec3& local, float offset) {
  // At the run distance itself (give or take rounding) the character is held, not pulled: a
  // pull there would overshoot into the wall and be pushed back out every other step.
  if (local.z > offset + kHoldTolerance) return std::nullopt;
  return Vec3(local.x, local.y, offset);
}

}  // namespace wallrun

// --- Set-up -----------------------------------------------------------------------------------

void WallRun::Reset() {
  m_FinishOnAnimationEnd = true;
  m_UseVerticalRootMotion = true;
  m_EnterState = "Wall Run Left";
  m_RootMotionMultiplier = Vec3(0.0f, 1.25f, 2.25f);
}

void WallRun::Initialize(ThirdPersonSystem& system, AnimatorManager* animatorManager,
                         CharacterInputManager* inputManager) {
  ThirdPersonAbility::Initialize(system, animatorManager, inputManager);
  m_ClimbJump = FindAbility<ClimbJump>(system);
}

platform::Transform& WallRun::Reference() {
  if (!wallReference) wallReference = GetWorld().CreateObject(kReferenceName);
  return wallReference->GetTransform();
}

// --- The search -------------------------------------------------------------------------------

bool WallRun::CastSide(platform::RaycastHit& hit, const Vec3& direction, const Vec3& aidDirection) {
  const Vec3 p = GetTransform().Position();
  platform::PhysicsWorld& physics = Physics();
  const auto cast = [&](const Vec3& origin) {
    return physics.SphereCast(origin, kCastRadius, direction, m_MaxDistanceToRunOnWall, m_WallMask);
  };
  const auto middle = cast(p);
  const auto ahead = cast(p + aidDirection * kAidSpacing);
  const auto behind = cast(p - aidDirection * kAidSpacing);
  if (!middle || !ahead || !behind) return false;
  hit = *middle;
  return wallrun::IsFlatWall(middle->normal, ahead->normal, behind->normal);
}

bool WallRun::CastSide(platform::RaycastHit& hit, const Vec3& direction) {
  return CastSide(hit, direction, GetTransform().Forward());
}

bool WallRun::FoundWall() {
  const platform::Transform& self = GetTransform();
  platform::RaycastHit hit;
  const ClimbJump* jump = m_ClimbJump.Get();
  if (jump && System().ActiveAbility() == jump) {
    const std::optional<WallDirection> side = wallrun::SideForHop(jump->JumpType());
    if (!side) return false;
    if (CastSide(hit, self.Forward(), self.Right())) {
      wallHit = hit;
      wallDirection = *side;
      return true;
    }
  }
  // While running the side stays as it was chosen.
  if (CastSide(hit, -self.Right())) {
    wallHit = hit;
    if (!Active) wallDirection = WallDirection::Left;
    return true;
  }
  if (CastSide(hit, self.Right())) {
    wallHit = hit;
    if (!Active) wallDirection = WallDirection::Right;
    return true;
  }
  return false;
}

bool WallRun::WallBesideHead() {
  const Vec3 head = GetTransform().Position() + kUp * (System().CapsulePart().Height() - kCastRadius);
  const Vec3 towardsWall = ledge::HorizontalDirection(-wallHit.normal);
  return Physics().SphereCast(head, kCastRadius, towardsWall, m_MaxDistanceToRunOnWall, m_WallMask).has_value();
}

// --- The protocol -----------------------------------------------------------------------------

bool WallRun::TryEnterAbility() {
  const ThirdPersonSystem& system = System();
  if (system.IsGrounded || system.RigidbodyPart().Velocity().y < kMinRiseSpeed) return false;
  return FoundWall() && WallBesideHead();
}

std::string WallRun::GetEnterState() {
  return wallDirection == WallDirection::Right ? m_WallRunRightState : m_EnterState;
}

void WallRun::FixedUpdateAbility() {
  // Past the wall's end the latest hit stands: the run goes on along the same plane.
  FoundWall();
  HoldRunDistance();
  TurnAlongWall();
}

void WallRun::HoldRunDistance() {
  platform::Transform& reference = Reference();
  reference.SetPositionAndRotation(wallHit.point, math::LookRotation(wallHit.normal));
  platform::Transform& self = GetTransform();
  const Vec3 local = reference.InverseTransformPoint(self.Position());
  if (const std::optional<Vec3> out = wallrun::PushedOutLocal(local, m_CharOffsetOnWal)) {
    self.SetPosition(reference.TransformPoint(*out));
  } else {
    System().AddForce(-wallHit.normal * kPullSpeed, platform::ForceMode::VelocityChange);
  }
}

void WallRun::TurnAlongWall() {
  platform::Transform& self = GetTransform();
  const platform::Quat target = math::Euler(0.0f, wallrun::RunYaw(wallHit.normal, wallDirection), 0.0f);
  self.SetRotation(ledge::Nlerp(self.Rotation(), target, kTurnFactor));
}

void WallRun::OnExitAbility() {
  ThirdPersonAbility::OnExitAbility();
  System().AddForce(-wallHit.normal * kLeavePush, platform::ForceMode::Acceleration);
}

}  // namespace game
