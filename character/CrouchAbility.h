#pragma once
// CrouchAbility: walking crouched with a shorter capsule, on a press or by itself when the
// space above is too low to stand but high enough to crouch. It stands up on a second press
// (or on losing the ground) only where there is room.

#include <cstdint>

#include "character/ThirdPersonAbility.h"

namespace game {

class CrouchAbility : public ThirdPersonAbility {
 public:
  /// Layers that count as a ceiling: 0, 14, 17, 18, 19 and 25.
  int32_t m_ObstacleMask = 34488321;
  /// Capsule height while crouched.
  float m_CapsuleHeight = 1.0f;
  /// Crouch by itself when the space above is low.
  bool m_AutoCrouch = true;
  /// The last ceiling probe found room for the crouched capsule.
  bool IsHeightEnoughToCrouch = true;

  /// Room to stand: nothing within the standing height above the ground point. Refreshes
  /// IsHeightEnoughToCrouch (true when no ceiling is in reach).
  bool IsFreeAbove();

  void Reset() override;
  /// Grounded, room to crouch, and taller than crouched now (after a latched press).
  bool TryEnterAbility() override;
  /// A low ceiling with room to crouch, auto crouch on, and not crawling.
  bool ForceEnterAbility() override;
  void OnEnterAbility() override;
  void FixedUpdateAbility() override;
  /// Stays grounded without a leave request; otherwise leaves where there is room to stand.
  bool TryExitAbility() override;
};

}  // namespace game
