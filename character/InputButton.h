#pragma once
// InputButton: one logical button of the character's input. Its three flags are written once
// a frame by whoever drives it (the device read, an on-screen button, a stage script) and read
// by the abilities. The input manager owns every button; abilities and on-screen buttons share
// it, so a replaced or re-read button is seen by all of them.

#include <string>

namespace platform {
class Input;
}

namespace game {

class InputButton {
 public:
  explicit InputButton(std::string name = {}) : InputName(std::move(name)) {}

  /// Went down in the current frame.
  bool WasPressed = false;
  /// Went up in the current frame.
  bool WasReleased = false;
  /// Is held.
  bool IsPressed = false;
  /// The virtual input button it reads; empty when it is only driven from outside.
  std::string InputName;

  /// Read the named virtual button (held, went down, went up). Nothing when InputName is empty.
  void Update(const platform::Input& input);
  /// Write all three flags.
  void SetButtonState(bool wasPressed, bool wasReleased, bool pressing);
};

}  // namespace game
