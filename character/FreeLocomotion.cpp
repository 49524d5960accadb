#include "character/FreeLocomotion.h"

#include <cmath>

#include "character/ThirdPersonSystem.h"
#include "platform/physics/CapsuleCollider.h"

namespace game {

void FreeLocomotion::Reset() {
  m_EnterState = "Grounded";
  m_TransitionDuration = 0.2f;
  m_FinishOnAnimationEnd = false;
  m_UseRootMotion = true;
  m_AllowCameraZoom = true;
}

bool FreeLocomotion::TryEnterAbility() { return m_System && m_System->IsGrounded; }

bool FreeLocomotion::TryExitAbility() { return m_System && !m_System->IsGrounded; }

void FreeLocomotion::FixedUpdateAbility() {
  ThirdPersonSystem* system = m_System.Get();
  if (!system) return;
  // High friction while idle stops the character sliding down a slope.
  if (platform::CapsuleCollider* capsule = system->m_Capsule.Get()) {
    const bool idle = platform::math::Length(system->FreeMoveDirection()) < platform::math::kEpsilon;
    capsule->SetMaterial(idle ? m_IdlePhysicMaterial : m_AbilityPhysicMaterial);
  }
  system->CalculateMoveVars();
  system->UpdateMovementAnimator(0.1f);
  system->RotateToDirection(system->m_StationaryTurnSpeed, system->m_MovingTurnSpeed);
}

}  // namespace game
