/*
 * Climbs a low ledge in one motion, with the capsule off from entering until the base class's exit
 * restores it.
 */
#include "climbing/LowerClimbAbility.h"

#include "character/ThirdPersonSystem.h"

namespace game {

void LowerClimbAbility::Reset() {
  m_EnterState = "Climb.Lower Climb";
  m_TransitionDuration = 0.1f;
  // Also makes LookAround true, so the search still turns towards nearby ledges.
  m_FinishOnAnimationEnd = true;
  m_UseRootMotion = true;
  m_UseVerticalRootMotion = true;
  m_CastCapsuleRadius = 0.2f;
  m_VerticalLinecastStartPoint = 1.1f;
  m_VerticalLinecastEndPoint = 0.4f;
  m_MaxDistanceToFindLedge = 1.0f;
  m_CharacterOffsetFromLedge = {0.0f, 0.75f, 0.45f};
}

// The search must run first: it fills `frontHit` and `topHit`, which FreeAboveLedge reads.
bool LowerClimbAbility::TryEnterAbility() { return HasFoundLedge(frontHit, true) && FreeAboveLedge(); }

bool LowerClimbAbility::ForceEnterAbility() {
  if (m_UseInputStateToEnter == InputEnterType::Noone || System().IsGrounded) return false;
  return TryEnterAbility();
}

void LowerClimbAbility::OnEnterAbility() {
  ThirdPersonAbstractClimbing::OnEnterAbility();
  System().SetCapsuleEnabled(false);
}

}  // namespace game
