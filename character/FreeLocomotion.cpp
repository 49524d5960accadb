/*
 * Drives ground movement for as long as the character is grounded. Each fixed step picks the
 * capsule's friction, then updates the move variables, the animator and the facing, using the
 * system's own turn speeds.
 */
#include "character/FreeLocomotion.h"

#include <cmath>

#include "character/ThirdPersonSystem.h"

namespace game {

void FreeLocomotion::Reset() {
  m_EnterState = "Grounded";
  m_TransitionDuration = 0.2f;
  m_FinishOnAnimationEnd = false;
  m_UseRootMotion = true;
  m_AllowCameraZoom = true;
}

bool FreeLocomotion::TryEnterAbility() { return System().IsGrounded; }

bool FreeLocomotion::TryExitAbility() { return !System().IsGrounded; }

void FreeLocomotion::FixedUpdateAbility() {
  ThirdPersonSystem& system = System();
  // High friction while idle stops the character sliding down a slope.
  const bool idle = platform::math::Length(system.FreeMoveDirection()) < platform::math::kEpsilon;
  // Chosen anew every step, so friction changes in the step where input starts or stops.
  system.SetCapsuleMaterial(idle ? m_IdlePhysicMaterial : m_AbilityPhysicMaterial);
  system.CalculateMoveVars();
  system.UpdateMovementAnimator(0.1f);
  system.RotateToDirection(system.m_StationaryTurnSpeed, system.m_MovingTurnSpeed);
}

}  // namespace game
