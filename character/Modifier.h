#pragma once
// Modifier: a per-character add-on (health here, the climbing inverse kinematics elsewhere)
// ticked by the character's ModifierManager in list order. A modifier that is not in the
// manager's list is never initialised and has no system.

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace game {

class ThirdPersonSystem;

class Modifier : public platform::Behaviour {
 public:
  platform::Ref<ThirdPersonSystem> m_System;

  /// Called by the manager at its creation; `system` may be absent.
  virtual void Initialize(ThirdPersonSystem* system);
  /// Called by the manager each rendered frame.
  virtual void UpdateModifier() {}
  /// Called by the manager each physics step.
  virtual void FixedUpdateModifier() {}
};

}  // namespace game
