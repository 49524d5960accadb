/*
 * Writes a button's three flags together, either from one device reading or from the caller's
 * values.
 */
#include "character/InputButton.h"

#include "platform/input/Input.h"

namespace game {

void InputButton::Update(const platform::Input& input) {
  // Without a name the flags keep what SetButtonState wrote.
  if (InputName.empty()) return;
  const platform::Input::ButtonReading reading = input.ReadButton(InputName);
  IsPressed = reading.held;
  WasPressed = reading.down;
  WasReleased = reading.up;
}

void InputButton::SetButtonState(bool wasPressed, bool wasReleased, bool pressing) {
  WasPressed = wasPressed;
  WasReleased = wasReleased;
  IsPressed = pressing;
}

}  // namespace game
