/*
 * Connects the on-screen controls below this object to one character's input manager. Awake
 * settles which manager, and Start hands it to the buttons and sticks found at that moment.
 */
#include "character/MobileInputController.h"

#include "character/CharacterInputManager.h"
#include "character/MobileButton.h"
#include "character/MobileJoystick.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace game {

void MobileInputController::Awake() {
  // An assigned character wins; the world is searched only when m_AutoTargetCharacter allows it.
  if (!m_Character.IsSet() && m_AutoTargetCharacter) {
    m_Character = GetWorld().FindObjectOfType<CharacterInputManager>();
  }
}

void MobileInputController::Start() {
  CharacterInputManager* manager = m_Character.Get();
  if (!manager) return;
  // Hidden controls are wired too, so one shown later works at once.
  for (MobileButton* button : GetGameObject().GetComponentsInChildren<MobileButton>(true)) {
    button->SetInputManager(*manager);
  }
  for (MobileJoystick* stick : GetGameObject().GetComponentsInChildren<MobileJoystick>(true)) {
    stick->SetInputManager(*manager);
  }
}

}  // namespace game
