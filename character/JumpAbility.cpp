/*
 * Chooses between two jumps with one test, HasMoveInput, asked in GetEnterState for the animation
 * and in OnEnterAbility for the movement. The moving jump gets its take-off velocity once, in
 * DoJump. m_UseRootMotion marks the jump in place and tells TryExitAbility whether landing may end
 * the ability.
 */
#include "character/JumpAbility.h"

#include <cmath>

#include "character/AnimatorManager.h"
#include "character/CharacterInputManager.h"
#include "character/ThirdPersonSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace game {

using platform::Vec3;
namespace math = platform::math;

void JumpAbility::Reset() {
  m_EnterState = "Air.Jump";
  m_TransitionDuration = 0.1f;
  m_FinishOnAnimationEnd = true;
  m_UseRootMotion = false;
  m_UseInputStateToEnter = InputEnterType::ButtonDown;
  InputButton = InputReference::Jump;
}

float JumpAbility::VerticalSpeed() const {
  const float gravityY = Physics().Gravity().y;
  // From v * v = 2 * g * h: gravity y of -10 and a height of 1.6 give sqrt(1.6 * 20), about 5.66.
  // Gravity y must not be positive, or the root is of a negative number.
  return std::sqrt(m_MaxJumpHeight * (-2.0f * gravityY));
}

bool JumpAbility::HasMoveInput() const { return math::Length(m_InputManager->RelativeInput()) >= math::kEpsilon; }

bool JumpAbility::TryEnterAbility() { return System().IsGrounded; }

std::string JumpAbility::GetEnterState() {
  if (!HasMoveInput()) return m_StationaryJumpState;
  platform::Animator& animator = System().AnimatorPart();
  m_MirrorJump = animator.GetFloat("LeftFoot") > 0.6f;
  animator.SetBool("Mirror", m_MirrorJump);
  return m_EnterState;
}

void JumpAbility::OnEnterAbility() {
  ThirdPersonAbility::OnEnterAbility();
  m_UseRootMotion = false;
  m_UseVerticalRootMotion = false;
  if (HasMoveInput()) {
    DoJump(VerticalSpeed());
  } else {
    // Jump in place: the animation alone lifts and lowers the character.
    m_UseRootMotion = true;
    m_UseVerticalRootMotion = true;
  }
}

void JumpAbility::DoJump(float power) {
  ThirdPersonSystem& system = System();
  // Off until the rise slows (the system's air handling gives it back).
  system.SuspendGroundCheck();
  const Vec3 direction = math::Normalized(m_InputManager->RelativeInput());
  system.SetVelocity(direction * m_MaxHorSpeed + Vec3(0.0f, power, 0.0f));
  GetTransform().SetRotation(GetRotationFromDirection(direction));
}

void JumpAbility::FixedUpdateAbility() {
  ThirdPersonSystem& system = System();
  // The horizontal part follows the facing DoJump set; the vertical part is read back from the
  // body, so gravity keeps shaping the arc.
  const Vec3 h = GetTransform().Forward() * m_MaxHorSpeed;
  const Vec3 v(h.x, system.RigidbodyPart().Velocity().y, h.z);
  // Into a steep obstacle the velocity stays as it is, so the character drops along it.
  if (FreeOnMove(v)) system.SetVelocity(v);
}

// A jump in place may count as grounded throughout, so its root motion flag blocks this exit.
bool JumpAbility::TryExitAbility() { return System().IsGrounded && !m_UseRootMotion; }

void JumpAbility::OnExitAbility() {
  ThirdPersonAbility::OnExitAbility();
  m_UseRootMotion = false;
  m_UseVerticalRootMotion = false;
}

}  // namespace game
