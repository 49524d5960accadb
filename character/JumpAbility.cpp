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
  const float gravityY = GetWorld().Service<platform::PhysicsWorld>().Gravity().y;
  return std::sqrt(m_MaxJumpHeight * (-2.0f * gravityY));
}

bool JumpAbility::HasMoveInput() const {
  const CharacterInputManager* input = m_InputManager.Get();
  return input && math::Length(input->RelativeInput()) >= math::kEpsilon;
}

bool JumpAbility::TryEnterAbility() { return m_System && m_System->IsGrounded; }

std::string JumpAbility::GetEnterState() {
  if (!HasMoveInput()) return m_StationaryJumpState;
  platform::Animator* animator = m_System ? m_System->m_Animator.Get() : nullptr;
  const float leftFoot = animator ? animator->GetFloat("LeftFoot") : 0.0f;
  m_MirrorJump = leftFoot > 0.6f;
  if (animator) animator->SetBool("Mirror", m_MirrorJump);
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
  ThirdPersonSystem* system = m_System.Get();
  const CharacterInputManager* input = m_InputManager.Get();
  if (!system || !input) return;
  // Off until the rise slows (the system's air handling gives it back).
  system->GroundCheckDistance = 0.01f;
  system->IsGrounded = false;
  const Vec3 direction = math::Normalized(input->RelativeInput());
  if (platform::Rigidbody* body = system->m_Rigidbody.Get()) {
    body->SetVelocity(direction * m_MaxHorSpeed + Vec3(0.0f, power, 0.0f));
  }
  GetTransform().SetRotation(GetRotationFromDirection(direction));
}

void JumpAbility::FixedUpdateAbility() {
  ThirdPersonSystem* system = m_System.Get();
  platform::Rigidbody* body = system ? system->m_Rigidbody.Get() : nullptr;
  if (!body) return;
  const Vec3 h = GetTransform().Forward() * m_MaxHorSpeed;
  const Vec3 v(h.x, body->Velocity().y, h.z);
  // Into a steep obstacle the velocity stays as it is, so the character drops along it.
  if (FreeOnMove(v)) body->SetVelocity(v);
}

bool JumpAbility::TryExitAbility() { return m_System && m_System->IsGrounded && !m_UseRootMotion; }

void JumpAbility::OnExitAbility() {
  ThirdPersonAbility::OnExitAbility();
  m_UseRootMotion = false;
  m_UseVerticalRootMotion = false;
}

}  // namespace game
