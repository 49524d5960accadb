/*
 * Performs a roll whose direction is set on entry: the character turns to the input once, and
 * FixedUpdateAbility then drives it along its forward axis without reading the input again.
 */
#include "character/RollAbility.h"

#include "character/CharacterInputManager.h"
#include "character/ThirdPersonSystem.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace game {

using platform::Vec3;
namespace math = platform::math;

void RollAbility::Reset() {
  m_EnterState = "Roll";
  m_TransitionDuration = 0.1f;
  m_FinishOnAnimationEnd = true;
  m_UseRootMotion = false;
  m_UseInputStateToEnter = InputEnterType::ButtonDown;
  InputButton = InputReference::Roll;
}

bool RollAbility::TryEnterAbility() {
  return System().IsGrounded && math::Length(m_InputManager->RelativeInput()) > 0.0f;
}

void RollAbility::OnEnterAbility() {
  ThirdPersonAbility::OnEnterAbility();
  System().ChangeCapsuleSize(m_CapsuleHeight);
  const Vec3 input = m_InputManager->RelativeInput();
  // A near-zero input has no usable direction and would turn the character to yaw 0, so the
  // current facing is kept.
  if (math::Length(input) >= math::kEpsilon) {
    GetTransform().SetRotation(GetRotationFromDirection(input));  // roll toward the input at once
  }
}

void RollAbility::FixedUpdateAbility() {
  if (m_UseRootMotion) return;
  ThirdPersonSystem& system = System();
  Vec3 v = GetTransform().Forward() * speedOnRolling;
  // Keeps the vertical speed, so the roll does not cancel falling or rising.
  v.y = system.RigidbodyPart().Velocity().y;
  // When the way is blocked the velocity is left as it was, not zeroed.
  if (FreeOnMove(math::Normalized(v))) system.SetVelocity(v);
}

bool RollAbility::TryExitAbility() { return !System().IsGrounded; }

}  // namespace game
