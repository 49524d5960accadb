/*
 * Notes the height where a fall starts and judges the landing from the drop to the touchdown
 * point. While a hard landing plays, the exit check can run again, and isHardLand keeps the damage
 * to one event.
 */
#include "character/FallAbility.h"

#include "character/GlobalEvents.h"
#include "character/ThirdPersonSystem.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

namespace game {

// With the defaults 4 and 10, a fall of 7 gives 50 and one of 13 gives 150; below 4 the result is
// negative. The two heights must differ.
float FallAbility::FallDamage(float fallen, float minHeightToCauseDamage, float heightToDie) {
  return (fallen - minHeightToCauseDamage) / (heightToDie - minHeightToCauseDamage) * 100.0f;
}

void FallAbility::Reset() {
  m_EnterState = "Air.Falling";
  m_TransitionDuration = 0.3f;
  m_FinishOnAnimationEnd = true;
  m_UseRootMotion = false;
}

bool FallAbility::TryEnterAbility() {
  const ThirdPersonSystem& system = System();
  return !system.IsGrounded && system.RigidbodyPart().Velocity().y < 0.0f;
}

void FallAbility::OnEnterAbility() {
  ThirdPersonAbility::OnEnterAbility();
  initialHeight = GetTransform().Position().y;
}

bool FallAbility::TryExitAbility() {
  if (!System().IsGrounded) return false;
  const float fallen = initialHeight - GetTransform().Position().y;
  if (fallen < m_HeightToHardLand) return true;  // a normal landing: whatever enters next goes on

  SetState(m_HardLandState, 0.05f);
  if (!isHardLand) {
    const float damage = FallDamage(fallen, m_MinHeightToCauseDamagee, m_HeightToDie);
    if (damage > 0.0f) GlobalEvents::ExecuteEvent(GetWorld(), "Damage", &GetGameObject(), damage);
  }
  isHardLand = true;
  // The landing animation moves the character and ends the ability when it has played.
  m_UseRootMotion = true;
  m_FinishOnAnimationEnd = true;
  // Refusing the exit here leaves the ending to m_FinishOnAnimationEnd.
  return false;
}

void FallAbility::OnExitAbility() {
  ThirdPersonAbility::OnExitAbility();
  // Cleared so that the next fall can hurt again and starts without root motion.
  isHardLand = false;
  m_UseRootMotion = false;
}

}  // namespace game
