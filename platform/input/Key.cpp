/*
 * Translates keys and mouse buttons to their names and back through two constant tables whose
 * index is the enum value. Getting a name is a bounds-checked array access and finding a key is a
 * scan for an exact match, so both directions share one table and cannot disagree.
 */
#include "platform/input/Key.h"

#include <array>

namespace platform {

namespace {

// In enum order; the static_assert below keeps the two in step.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z",
    "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp",
    "PageDown",
    "Up", "Down", "Left", "Right",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Minus", "Equals", "LeftBracket", "RightBracket", "Backslash", "Semicolon", "Quote", "Comma",
    "Period", "Slash",
    "Backquote",
};
// A name left out leaves an empty view at the end of the array, so back() no longer matches; a key
// added after Backquote breaks the second condition until this line is updated too.
static_assert(kKeyNames.back() == "Backquote" && static_cast<size_t>(Key::Backquote) + 1 == kKeyCount,
              "every key needs its name, in enum order");

constexpr std::array<std::string_view, kMouseButtonCount> kMouseButtonNames = {"MouseLeft", "MouseRight",
                                                                              "MouseMiddle"};

}  // namespace

std::string_view KeyName(Key key) {
  const auto index = static_cast<size_t>(key);
  return index < kKeyCount ? kKeyNames[index] : std::string_view{};
}

// Case matters: "C" is found at index 2 and gives Key::C, while "c" or an empty string matches no
// entry.
std::optional<Key> KeyFromName(std::string_view name) {
  for (size_t i = 0; i < kKeyCount; ++i) {
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  }
  return std::nullopt;
}

std::string_view MouseButtonName(MouseButton button) {
  const auto index = static_cast<size_t>(button);
  return index < kMouseButtonCount ? kMouseButtonNames[index] : std::string_view{};
}

std::optional<MouseButton> MouseButtonFromName(std::string_view name) {
  for (size_t i = 0; i < kMouseButtonCount; ++i) {
    if (kMouseButtonNames[i] == name) return static_cast<MouseButton>(i);
  }
  return std::nullopt;
}

}  // namespace platform
