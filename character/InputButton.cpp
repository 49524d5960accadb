#include "character/InputButton.h"

#include "platform/input/Input.h"

namespace game {

void InputButton::Update(const platform::Input& input) {
  if (InputName.empty()) return;
  IsPressed = input.GetButton(InputName);
  WasPressed = input.GetButtonDown(InputName);
  WasReleased = input.GetButtonUp(InputName);
}

void InputButton::SetButtonState(bool wasPressed, bool wasReleased, bool pressing) {
  WasPressed = wasPressed;
  WasReleased = wasReleased;
  IsPressed = pressing;
}

}  // namespace game
