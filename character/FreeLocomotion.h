#pragma once
// FreeLocomotion: walking and running on the ground. The animation moves the character by
// root motion from the "Forward" and "Turn" parameters; this ability feeds them from the move
// input and turns the character toward it. Idle friction keeps it from sliding down slopes.

#include "character/ThirdPersonAbility.h"

namespace game {

class FreeLocomotion : public ThirdPersonAbility {
 public:
  /// Capsule friction while there is no move input.
  PhysicMaterial m_IdlePhysicMaterial;

  void Reset() override;

  /// Grounded.
  bool TryEnterAbility() override;
  /// Not grounded.
  bool TryExitAbility() override;
  void FixedUpdateAbility() override;
};

}  // namespace game
