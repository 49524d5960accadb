#include "climbing/ClimbJump.h"

#include "character/ThirdPersonSystem.h"
#include "platform/physics/Collider.h"

namespace game {

void ClimbJump::StartClimbJump(ClimbJumpType type, const platform::Vec3& direction,
                               const platform::Vec3& grabPosition, float /*startHeight*/, bool /*useLaunchMath*/,
                               platform::Collider* ignoreCollider) {
  m_JumpType = type;
  m_JumpDirection = direction;
  m_StartGrabPosition = grabPosition;
  m_IgnoreCollider = ignoreCollider;
  m_ForceEnterAbility = true;
}

void ClimbJump::StartHopUp(const platform::Vec3& grabPosition, const platform::Vec3& /*point*/, bool useLaunchMath) {
  StartClimbJump(ClimbJumpType::Up, platform::Vec3(0.0f, 1.0f, 0.0f), grabPosition, 0.0f, useLaunchMath, nullptr);
}

void ClimbJump::OnEnterAbility() {
  m_ForceEnterAbility = false;
  ThirdPersonAbility::OnEnterAbility();
}

bool ClimbJump::TryExitAbility() {
  const ThirdPersonSystem* system = m_System.Get();
  return system && system->IsGrounded;
}

void ClimbJump::OnExitAbility() {
  ThirdPersonAbility::OnExitAbility();
  OnExitEvent.Emit();
}

}  // namespace game
