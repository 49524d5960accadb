#pragma once
// ModifierManager: ticks the character's modifiers, in list order: Initialize at creation,
// UpdateModifier each frame, FixedUpdateModifier each physics step.

#include <vector>

#include "character/Modifier.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace game {

class ModifierManager : public platform::Behaviour {
 public:
  /// Set on the scene object.
  std::vector<platform::Ref<Modifier>> m_Modifiers;
  /// Found on the same object at creation.
  platform::Ref<ThirdPersonSystem> m_System;

 protected:
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
};

}  // namespace game
