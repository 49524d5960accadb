#pragma once
// ArenaSteering: how the arena scene moves the player's creature. It reads the move input
// (the "Horizontal" and "Vertical" axes: keys, the on-screen ArenaStick, a play script's
// "stick" step) and moves its object across the field's x-z plane, kept inside the field.

#include "platform/core/Behaviour.h"

namespace game {

class ArenaSteering : public platform::Behaviour {
 public:
  /// Units per second at full stick.
  float speed = 6.0f;
  /// Half the field's extent along x and z; the creature's centre stays within it.
  float fieldHalfSize = 24.0f;

 protected:
  void FixedUpdate() override;
};

}  // namespace game
