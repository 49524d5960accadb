/*
 * Lets the climbing base find an obstacle, accepts it when a small sphere behind its face touches
 * nothing climbable, and keeps the capsule off from entry until the base's leave steps.
 */
#include "climbing/VaultAbility.h"

#include "character/ThirdPersonSystem.h"
#include "platform/physics/PhysicsWorld.h"

namespace game {

namespace {

/// Radius of the probe behind the obstacle's face, units.
constexpr float kThicknessProbeRadius = 0.09f;
/// How far past the greatest thickness the probe sits, units.
constexpr float kThicknessMargin = 0.1f;

}  // namespace

void VaultAbility::Reset() {
  m_EnterState = "Climb.Vault";
  m_FinishOnAnimationEnd = true;
  m_UseRootMotion = true;
  m_RootMotionMultiplier = {1.0f, 0.5f, 1.0f};
  m_UseLaunchMath = false;
  m_CastCapsuleRadius = 0.3f;
  m_Iterations = 30;
  m_VerticalLinecastStartPoint = 1.3f;
  m_VerticalLinecastEndPoint = 0.35f;
  m_MaxDistanceToFindLedge = 2.0f;
  m_CharacterOffsetFromLedge = {0.0f, 1.0f, 0.7f};
  m_PositioningSmoothnessTime = 0.1f;
}

bool VaultAbility::IsVault() {
  // With the default thickness of 0.3 the sphere's centre lies 0.4 behind the face and covers
  // depths 0.31 to 0.49, so a wall 0.3 deep passes and one 0.4 deep fails.
  const platform::Vec3 probe = frontHit.point - frontHit.normal * (m_MaxVaultThickness + kThicknessMargin);
  return Physics().OverlapSphere(probe, kThicknessProbeRadius, m_ClimbableMask).empty();
}

// The search must run first, since IsVault reads the frontHit it writes.
bool VaultAbility::TryEnterAbility() { return HasFoundLedge(frontHit, true) && IsVault(); }

bool VaultAbility::ForceEnterAbility() {
  if (m_UseInputStateToEnter == InputEnterType::Noone || System().IsGrounded) return false;
  return TryEnterAbility();
}

void VaultAbility::OnEnterAbility() {
  ThirdPersonAbstractClimbing::OnEnterAbility();
  System().SetCapsuleEnabled(false);
}

}  // namespace game
