#include "climbing/StepUpAbility.h"

#include "character/CharacterInputManager.h"
#include "character/ThirdPersonSystem.h"
#include "platform/core/Math.h"

namespace game {

namespace {

/// The move input may point this far away from the step (against the character's forward)
/// and still step up.
constexpr float kMinInputForward = -0.1f;

}  // namespace

void StepUpAbility::Reset() {
  m_EnterState = "Climb.Step Up";
  m_TransitionDuration = 0.1f;
  m_FinishOnAnimationEnd = true;
  m_UseRootMotion = true;
  m_UseVerticalRootMotion = true;
  m_UseLaunchMath = false;
  m_CastCapsuleRadius = 0.15f;
  m_VerticalLinecastStartPoint = 0.6f;
  m_VerticalLinecastEndPoint = 0.15f;
  m_MaxDistanceToFindLedge = 0.5f;
  m_CharacterOffsetFromLedge = {0.0f, 0.55f, 0.3f};
  m_PositioningSmoothnessTime = 0.1f;
}

bool StepUpAbility::TryEnterAbility() {
  if (!System().IsGrounded || !HasFoundLedge(frontHit, true)) return false;
  // Measured along the character's forward, so a step is taken whichever world axis it faces.
  const platform::Vec3 input = System().InputPart().RelativeInput();
  if (platform::math::Dot(input, GetTransform().Forward()) < kMinInputForward) return false;
  return FreeAboveLedge();
}

void StepUpAbility::OnEnterAbility() {
  ThirdPersonAbstractClimbing::OnEnterAbility();
  System().SetCapsuleEnabled(false);
}

}  // namespace game
