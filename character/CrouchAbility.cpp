#include "character/CrouchAbility.h"

#include "character/CrawlAbility.h"
#include "character/InputButton.h"
#include "character/ThirdPersonSystem.h"
#include "platform/core/World.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace game {

void CrouchAbility::Reset() {
  m_EnterState = "Crouch";
  m_TransitionDuration = 0.2f;
  m_FinishOnAnimationEnd = false;
  m_UseRootMotion = true;
  m_UseInputStateToEnter = InputEnterType::ButtonDown;
  InputButton = InputReference::Crouch;
}

bool CrouchAbility::IsFreeAbove() {
  const ThirdPersonSystem* system = m_System.Get();
  const platform::CapsuleCollider* capsule = system ? system->m_Capsule.Get() : nullptr;
  if (!capsule) return true;
  const float standing = system->CapsuleOriginalHeight();
  auto hit = GetWorld().Service<platform::PhysicsWorld>().SphereCast(
      system->GroundPoint(), capsule->Radius(), platform::math::Up(), standing, m_ObstacleMask);
  if (!hit || hit->distance > standing) return true;
  IsHeightEnoughToCrouch = hit->distance + capsule->Radius() >= m_CapsuleHeight;
  return false;
}

bool CrouchAbility::TryEnterAbility() {
  const ThirdPersonSystem* system = m_System.Get();
  const platform::CapsuleCollider* capsule = system ? system->m_Capsule.Get() : nullptr;
  return capsule && system->IsGrounded && IsHeightEnoughToCrouch && capsule->Height() > m_CapsuleHeight;
}

bool CrouchAbility::ForceEnterAbility() {
  if (!m_System) return false;
  if (IsFreeAbove() || !IsHeightEnoughToCrouch || !m_AutoCrouch) return false;
  // Never down into a crouch from a crawl, however low the ceiling.
  return dynamic_cast<const CrawlAbility*>(m_System->ActiveAbility()) == nullptr;
}

void CrouchAbility::OnEnterAbility() {
  ThirdPersonAbility::OnEnterAbility();
  if (ThirdPersonSystem* system = m_System.Get()) system->ChangeCapsuleSize(m_CapsuleHeight);
}

void CrouchAbility::FixedUpdateAbility() {
  ThirdPersonSystem* system = m_System.Get();
  if (!system) return;
  system->CalculateMoveVars();
  system->UpdateMovementAnimator(0.1f);
  system->RotateToDirection(system->m_StationaryTurnSpeed, system->m_MovingTurnSpeed);
}

bool CrouchAbility::TryExitAbility() {
  const bool leaveRequest = m_UseInputStateToEnter == InputEnterType::ButtonPressing
                                ? !(m_InputToEnter && m_InputToEnter->IsPressed)
                                : m_InputStateSet;
  if (!leaveRequest && m_System && m_System->IsGrounded) return false;
  return IsFreeAbove();
}

}  // namespace game
