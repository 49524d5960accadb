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
  const CharacterInputManager* input = m_InputManager.Get();
  return m_System && m_System->IsGrounded && input && math::Length(input->RelativeInput()) > 0.0f;
}

void RollAbility::OnEnterAbility() {
  ThirdPersonAbility::OnEnterAbility();
  if (ThirdPersonSystem* system = m_System.Get()) system->ChangeCapsuleSize(m_CapsuleHeight);
  const CharacterInputManager* input = m_InputManager.Get();
  if (input && math::Length(input->RelativeInput()) >= math::kEpsilon) {
    GetTransform().SetRotation(GetRotationFromDirection(input->RelativeInput()));  // roll toward the input at once
  }
}

void RollAbility::FixedUpdateAbility() {
  if (m_UseRootMotion) return;
  ThirdPersonSystem* system = m_System.Get();
  platform::Rigidbody* body = system ? system->m_Rigidbody.Get() : nullptr;
  if (!body) return;
  Vec3 v = GetTransform().Forward() * speedOnRolling;
  v.y = body->Velocity().y;
  if (FreeOnMove(math::Normalized(v))) body->SetVelocity(v);
}

bool RollAbility::TryExitAbility() { return !m_System || !m_System->IsGrounded; }

}  // namespace game
