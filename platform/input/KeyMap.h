#pragma once
// KeyMap: which keys and mouse buttons drive each named virtual button and axis. The default
// desktop map is content/input/keymap.json:
//
//   {
//     "buttons": { "Jump": ["Space"], "Fire": ["MouseLeft"], ... },
//     "axes": {
//       "Horizontal": { "negative": ["A", "Left"], "positive": ["D", "Right"] },
//       "Mouse X":    { "mouse": "x", "sensitivity": 0.1 }
//     }
//   }
//
// Button bindings are key names (KeyName) or mouse button names (MouseButtonName). An axis
// sums its key pair (-1, 0 or +1) and, when it names a mouse source ("x", "y" or "scroll"),
// that source's motion this frame in pixels (scroll steps) times `sensitivity`.

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Result.h"
#include "platform/input/Key.h"

namespace platform {

/// One physical control: a keyboard key or a mouse button.
using InputControl = std::variant<Key, MouseButton>;

enum class MouseAxis { None, X, Y, Scroll };

struct AxisBinding {
  std::vector<InputControl> negative;
  std::vector<InputControl> positive;
  MouseAxis mouse = MouseAxis::None;
  /// Factor on the mouse source's motion this frame.
  float sensitivity = 1.0f;
};

struct KeyMap {
  std::map<std::string, std::vector<InputControl>, std::less<>> buttons;
  std::map<std::string, AxisBinding, std::less<>> axes;
};

/// The virtual buttons the character's input reads; always known to Input, bound or not.
inline constexpr std::array<std::string_view, 13> kVirtualButtonNames = {
    "Jump", "Walk", "Roll", "Crouch", "Crawl", "Drop", "Toggle",
    "RightWeapon", "LeftWeapon", "Fire", "Reload", "Zoom", "Interact"};

/// The axes Input always knows.
inline constexpr std::array<std::string_view, 4> kAxisNames = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};

/// Parse a key map document. Errors read "<fileName>: <JSON pointer>: <what was expected>",
/// for example "keymap.json: /buttons/Jump/0: unknown key 'Spacebar' ...".
Result<KeyMap> ParseKeyMap(const std::string& text, const std::string& fileName);
/// Read and parse a key map file.
Result<KeyMap> ReadKeyMapFile(const std::filesystem::path& file);

}  // namespace platform
