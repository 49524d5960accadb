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
  const ThirdPersonSystem& system = System();
  const float radius = system.CapsulePart().Radius();
  const float standing = system.CapsuleOriginalHeight();
  // From the ground under the feet; in the air no ceiling counts (none is measured from the
  // world origin either).
  const std::optional<platform::Vec3> base = system.CapsuleBase();
  if (!base) return true;
  auto hit = Physics().SphereCast(*base, radius, platform::math::Up(), standing, m_ObstacleMask);
  // A probe that finds no ceiling found room to crouch too; left as it was, a ceiling passed
  // under long ago would refuse every crouch press after it.
  if (!hit || hit->distance > standing) {
    IsHeightEnoughToCrouch = true;
    return true;
  }
  IsHeightEnoughToCrouch = hit->distance + radius >= m_CapsuleHeight;
  return false;
}

bool CrouchAbility::TryEnterAbility() {
  const ThirdPersonSystem& system = System();
  return system.IsGrounded && IsHeightEnoughToCrouch && system.CapsulePart().Height() > m_CapsuleHeight;
}

bool CrouchAbility::ForceEnterAbility() {
  if (IsFreeAbove() || !IsHeightEnoughToCrouch || !m_AutoCrouch) return false;
  // Never down into a crouch from a crawl, however low the ceiling.
  return dynamic_cast<const CrawlAbility*>(System().ActiveAbility()) == nullptr;
}

void CrouchAbility::OnEnterAbility() {
  ThirdPersonAbility::OnEnterAbility();
  System().ChangeCapsuleSize(m_CapsuleHeight);
}

void CrouchAbility::FixedUpdateAbility() {
  ThirdPersonSystem& system = System();
  system.CalculateMoveVars();
  system.UpdateMovementAnimator(0.1f);
  system.RotateToDirection(system.m_StationaryTurnSpeed, system.m_MovingTurnSpeed);
}

bool CrouchAbility::TryExitAbility() {
  const bool leaveRequest = m_UseInputStateToEnter == InputEnterType::ButtonPressing
                                ? !(m_InputToEnter && m_InputToEnter->IsPressed)
                                : m_InputStateSet;
  if (!leaveRequest && System().IsGrounded) return false;
  return IsFreeAbove() && System().HasRoomToStand();
}

}  // namespace game
