#pragma once
// Input: the World service that holds this frame's keyboard, mouse, virtual-button and axis
// state. Nothing reads a device directly: the window layer, on-screen controls and play
// scripts all queue raw events through the Inject calls, and the Input phase of the frame
// applies them in order, so a scripted run exercises exactly what a player's keyboard does.
//
// Edges. GetKeyDown/GetButtonDown and their Up forms are true for exactly one frame: the
// frame whose Input phase applied the change. Each control (a key, a mouse button, an
// injected virtual button) takes at most one edge per frame; its later events wait in the
// queue for the next frames, in order. So a press and release queued between two frames
// report Down (and held) in the next frame and Up in the frame after: no press is lost, and
// every press is held for at least one frame, whoever reads it.
//
// Virtual buttons ("Jump", "Walk", ...) are held while any of their key-map controls is held
// or while an injected press of the name is held; their edges are the changes of that level
// from one frame to the next. Axes: see KeyMap.h; SetAxis adds a value that stays until set
// again, and a key axis is clamped to -1..1.
//
// State is read between Input phases: code in a physics step sees the previous frame's
// state (a frame may run several physics steps, or none).

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/core/WorldService.h"
#include "platform/input/Key.h"
#include "platform/input/KeyMap.h"

namespace platform {

class World;

/// How the window treats the pointer cursor.
enum class CursorLockMode {
  None,    ///< free to leave the window
  Locked,  ///< held in the window's centre; the mouse reports motion only
};

class Input final : public WorldService {
 public:
  explicit Input(World& world) : m_world(&world) {}

  // Key map. Until one is set, only injected virtual buttons and axes have values.
  void SetKeyMap(KeyMap map);
  /// Read a key map file and use it; on error the current map stays.
  Result<void> LoadKeyMap(const std::filesystem::path& file);
  const KeyMap& GetKeyMap() const { return m_keyMap; }

  // Injection: queued now, applied in order in the next Input phase.
  void InjectKey(Key key, bool down);
  void InjectMouseButton(MouseButton button, bool down);
  /// The pointer moved to `position` (pixels, origin bottom-left, y up); the motion counts
  /// towards MouseDelta.
  void InjectMouseMove(const Vec2& position);
  /// Motion without a position change (a locked cursor), in pixels.
  void InjectMouseDelta(const Vec2& delta);
  /// Wheel steps: y up/away from the player is positive.
  void InjectScroll(const Vec2& steps);
  /// Press or release a virtual button directly, whatever keys it has.
  void InjectButton(std::string name, bool down);
  /// The script's contribution to an axis, kept until set again.
  void SetAxis(std::string name, float value);
  size_t PendingEventCount() const { return m_queue.size(); }

  // Keyboard and mouse, as of the last Input phase.
  bool GetKey(Key key) const { return KeyState(key).held; }
  bool GetKeyDown(Key key) const { return KeyState(key).down; }
  bool GetKeyUp(Key key) const { return KeyState(key).up; }
  bool GetMouseButton(MouseButton button) const { return MouseState(button).held; }
  bool GetMouseButtonDown(MouseButton button) const { return MouseState(button).down; }
  bool GetMouseButtonUp(MouseButton button) const { return MouseState(button).up; }
  /// Pixels, origin bottom-left, y up.
  const Vec2& MousePosition() const { return m_mousePosition; }
  /// Pixels moved during the last frame.
  const Vec2& MouseDelta() const { return m_mouseDelta; }
  /// Wheel steps during the last frame.
  const Vec2& MouseScroll() const { return m_mouseScroll; }

  // Virtual buttons and axes. An unknown name reads false / 0 and logs an error once.
  bool GetButton(std::string_view name) const { return ButtonState(name).held; }
  bool GetButtonDown(std::string_view name) const { return ButtonState(name).down; }
  bool GetButtonUp(std::string_view name) const { return ButtonState(name).up; }
  /// The three reads above at once, for one lookup of the name.
  struct ButtonReading {
    bool held = false;
    bool down = false;
    bool up = false;
  };
  ButtonReading ReadButton(std::string_view name) const {
    const ControlState& s = ButtonState(name);
    return {s.held, s.down, s.up};
  }
  float GetAxis(std::string_view name) const;

  // Cursor settings; the window layer applies them each frame.
  CursorLockMode CursorLock() const { return m_cursorLock; }
  void SetCursorLock(CursorLockMode mode) { m_cursorLock = mode; }
  bool CursorVisible() const { return m_cursorVisible; }
  void SetCursorVisible(bool visible) { m_cursorVisible = visible; }

  ServiceOrder Order() const override { return ServiceOrder::Devices; }

  void OnPhase(FramePhase phase) override;

 private:
  struct ControlState {
    bool held = false;
    bool down = false;
    bool up = false;
  };
  enum class EventKind { Key, MouseButton, Button, Axis, MouseMove, MouseDelta, Scroll };
  struct Event {
    EventKind kind = EventKind::Key;
    size_t code = 0;  // key or mouse button index
    bool down = false;
    std::string name;
    float value = 0.0f;
    Vec2 vector{0.0f};
  };
  using NameSet = std::set<std::string, std::less<>>;

  /// Where one virtual button's level comes from, and its state.
  struct ButtonSource {
    const std::vector<InputControl>* bound = nullptr;
    const ControlState* injected = nullptr;
    ControlState* state = nullptr;
  };

  void ApplyQueuedEvents();
  void PlanButtons();
  void UpdateButtons();
  void UpdateAxes();
  bool IsHeld(const InputControl& control) const;
  float AxisValue(const AxisBinding* binding, float injected) const;

  const ControlState& KeyState(Key key) const;
  const ControlState& MouseState(MouseButton button) const;
  const ControlState& ButtonState(std::string_view name) const;
  void ReportUnknown(std::string_view kind, std::string_view name) const;

  World* m_world;
  KeyMap m_keyMap;
  std::vector<Event> m_queue;

  std::array<ControlState, kKeyCount> m_keys{};
  std::array<ControlState, kMouseButtonCount> m_mouse{};
  // Entries appear when a name is first injected, so a queued name already counts as known.
  std::map<std::string, ControlState, std::less<>> m_injectedButtons;
  std::map<std::string, ControlState, std::less<>> m_buttons;
  // Every name of m_buttons with its sources (entries of the maps above: their nodes stay put).
  std::vector<ButtonSource> m_buttonPlan;
  // The states of m_buttons by name (its keys), for the many reads a frame.
  std::unordered_map<std::string_view, ControlState*> m_buttonIndex;
  bool m_buttonPlanned = false;
  size_t m_plannedInjected = 0;
  std::map<std::string, float, std::less<>> m_injectedAxes;
  std::map<std::string, float, std::less<>> m_axes;
  mutable NameSet m_reportedUnknown;

  Vec2 m_mousePosition{0.0f};
  Vec2 m_mouseDelta{0.0f};
  Vec2 m_mouseScroll{0.0f};

  CursorLockMode m_cursorLock = CursorLockMode::None;
  bool m_cursorVisible = true;
};

}  // namespace platform
