#pragma once
// RotateObject: spins its object about its own vertical (local y) axis at a steady rate.

#include "platform/core/Behaviour.h"

namespace game {

class RotateObject : public platform::Behaviour {
 public:
  /// Degrees per second of game time; negative spins the other way.
  float angularSpeed = 15.0f;

 protected:
  /// Turns by angularSpeed x the physics step.
  void FixedUpdate() override;
};

}  // namespace game
