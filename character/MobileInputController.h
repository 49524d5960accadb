#pragma once
// MobileInputController: wires the on-screen controls below it to the character's input
// manager when it is first enabled.

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace game {

class CharacterInputManager;

class MobileInputController : public platform::Behaviour {
 public:
  /// The character the controls drive.
  platform::Ref<CharacterInputManager> m_Character;
  /// When m_Character is unset, take the first input manager of the scene at creation.
  bool m_AutoTargetCharacter = false;

 protected:
  void Awake() override;
  /// First-enable hook: hand the manager to every on-screen button and stick below.
  void Start() override;
};

}  // namespace game
