#include "character/CrawlAbility.h"

#include "character/AnimatorManager.h"
#include "character/InputButton.h"
#include "character/MotorGeometry.h"
#include "character/ThirdPersonSystem.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace game {

void CrawlAbility::Reset() {
  m_EnterState = "Stand to Crawl";
  m_TransitionDuration = 0.25f;
  m_FinishOnAnimationEnd = false;
  m_UseRootMotion = true;
  m_UseInputStateToEnter = InputEnterType::ButtonDown;
  InputButton = InputReference::Crawl;
}

bool CrawlAbility::IsFreeAbove() const {
  const ThirdPersonSystem& system = System();
  auto hit = Physics().SphereCast(
      GetTransform().Position(), system.CapsulePart().Radius(), platform::math::Up(), system.CapsuleOriginalHeight(),
      m_ObstacleMask);
  return !(hit && InCrawlBand(hit->distance, m_CapsuleHeight, kCrawlBand));
}

bool CrawlAbility::TryEnterAbility() { return System().IsGrounded; }

bool CrawlAbility::TryExitAbility() {
  // With the ground gone the crawl leaves at once (where the capsule can grow back), so the
  // fall takes over; standing up first would land the character during the stand-up.
  const ThirdPersonSystem& system = System();
  return !system.IsGrounded && system.HasRoomToStand();
}

bool CrawlAbility::ForceEnterAbility() { return !IsFreeAbove() && System().IsGrounded && m_AutoCrawl; }

void CrawlAbility::OnEnterAbility() {
  ThirdPersonAbility::OnEnterAbility();  // starts the stand-to-crawl animation
  System().ChangeCapsuleSize(m_CapsuleHeight);
  m_FinishOnAnimationEnd = false;
}

bool CrawlAbility::LeaveRequested() const {
  // With ButtonPressing the button is read directly; otherwise the latch, which this step
  // still holds because the system's step runs before the abilities' checks.
  if (m_UseInputStateToEnter == InputEnterType::ButtonPressing) return !(m_InputToEnter && m_InputToEnter->IsPressed);
  return m_InputStateSet;
}

void CrawlAbility::FixedUpdateAbility() {
  ThirdPersonSystem& system = System();
  if (m_AnimatorManager->HasFinishedAnimation(m_EnterState)) SetState(m_CrawlingState);
  // No movement by input during the enter and stand-up animations.
  if (m_CurrentStatePlaying != m_CrawlingState) return;

  system.CalculateMoveVars();
  system.UpdateMovementAnimator(0.1f);
  // One turn speed whatever the forward amount: scaled by it, input beside or behind the
  // character (forward amount 0 or less) would never turn it.
  system.RotateToDirection(m_TurnSpeed, m_TurnSpeed);

  // Stand up on a request only where the standing capsule fits; lost ground is TryExitAbility's.
  if (LeaveRequested() && system.IsGrounded && IsFreeAbove() && system.HasRoomToStand()) {
    SetState(m_FinishCrawl);
    m_FinishOnAnimationEnd = true;  // leaves once the stand-up has played
  }
}

}  // namespace game
