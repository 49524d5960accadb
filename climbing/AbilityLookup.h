#pragma once
// Small lookups the climbing abilities share: another ability of the same character, and
// whether one of its buttons went down this frame.

#include <memory>

#include "character/InputButton.h"
#include "character/ThirdPersonSystem.h"

namespace game {

/// The first of the system's abilities that is a T, in component order, or null.
template <class T>
T* FindAbility(const ThirdPersonSystem& system) {
  for (const auto& ability : system.CharacterAbilities()) {
    if (auto* found = dynamic_cast<T*>(ability.Get())) return found;
  }
  return nullptr;
}

/// The button exists and went down in the current frame.
inline bool WasPressed(const std::shared_ptr<InputButton>& button) { return button && button->WasPressed; }

}  // namespace game
