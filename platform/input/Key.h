#pragma once
// The engine's names for keyboard keys and mouse buttons. The window layer maps its device
// codes onto these; key maps and play scripts name them by the strings of KeyName.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

enum class Key : uint8_t {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  Up, Down, Left, Right,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Comma, Period, Slash,
  Backquote,
  Count,  ///< number of keys; not a key
};

inline constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);

enum class MouseButton : uint8_t {
  Left,  ///< the primary button
  Right,
  Middle,
  Count,  ///< number of buttons; not a button
};

inline constexpr size_t kMouseButtonCount = static_cast<size_t>(MouseButton::Count);

/// "A", "Digit1", "Space", "LeftShift", "Up", "F1"...; empty for Key::Count.
std::string_view KeyName(Key key);
/// The key of a KeyName string (exact spelling), or nothing.
std::optional<Key> KeyFromName(std::string_view name);

/// "MouseLeft", "MouseRight", "MouseMiddle".
std::string_view MouseButtonName(MouseButton button);
std::optional<MouseButton> MouseButtonFromName(std::string_view name);

}  // namespace platform
