#pragma once
// RollAbility: a forward roll on a press while there is move input. The capsule shrinks for
// the roll; the roll ends with its animation (or on losing the ground), and the base leave
// restores the capsule.

#include "character/ThirdPersonAbility.h"

namespace game {

class RollAbility : public ThirdPersonAbility {
 public:
  /// Forward speed during a roll, units/s (used when the roll is not moved by root motion).
  float speedOnRolling = 8.0f;
  /// Capsule height during a roll.
  float m_CapsuleHeight = 1.0f;

  void Reset() override;
  /// Grounded with move input (asked once the roll button latched).
  bool TryEnterAbility() override;
  void OnEnterAbility() override;
  void FixedUpdateAbility() override;
  /// Not grounded.
  bool TryExitAbility() override;
};

}  // namespace game
