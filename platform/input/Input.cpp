/*
 * Queues injected input as it arrives and turns it into per-frame state once, during the Input
 * phase, so every query between two such phases gets the same answer. Events first update the raw
 * keys, mouse and injected values; named buttons and axes are then computed from these together
 * with the key map, so that order must hold. A control takes at most one change of level per
 * frame, with later events for it carried over, which keeps a quick tap from vanishing. Lookups by
 * unknown name return a neutral value and log an error.
 */
#include "platform/input/Input.h"

#include <algorithm>

#include "platform/core/World.h"

namespace platform {

namespace {

// Apply one level change; true when it was an edge (a change of level).
bool ApplyLevel(bool down, bool& held, bool& wentDown, bool& wentUp) {
  // A repeated "down" for a control already held is no edge, so auto-repeat from a keyboard does
  // not produce new presses.
  if (down == held) return false;
  held = down;
  (down ? wentDown : wentUp) = true;
  return true;
}

template <class Map>
bool Contains(const Map& map, std::string_view name) {
  return map.find(name) != map.end();
}

bool IsStandardName(std::string_view name, const auto& names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void Input::SetKeyMap(KeyMap map) {
  m_keyMap = std::move(map);
  // States in m_buttons are kept: a button held through the old map and missing from the new one
  // still reports its release at the next update.
  m_buttonPlan.clear();  // it points into the old map
  m_buttonPlanned = false;
}

Result<void> Input::LoadKeyMap(const std::filesystem::path& file) {
  auto map = ReadKeyMapFile(file);
  // On failure the current map stays in force, since it is replaced only after a successful read.
  if (!map) return MakeError(map.Message());
  SetKeyMap(std::move(map.Value()));
  return {};
}

void Input::InjectKey(Key key, bool down) {
  // The code later indexes a fixed array without another check, so values outside the range are
  // dropped before they reach the queue.
  if (static_cast<size_t>(key) >= kKeyCount) return;
  m_queue.push_back({EventKind::Key, static_cast<size_t>(key), down});
}

void Input::InjectMouseButton(MouseButton button, bool down) {
  if (static_cast<size_t>(button) >= kMouseButtonCount) return;
  m_queue.push_back({EventKind::MouseButton, static_cast<size_t>(button), down});
}

void Input::InjectMouseMove(const Vec2& position) {
  Event e{EventKind::MouseMove};
  e.vector = position;
  m_queue.push_back(std::move(e));
}

void Input::InjectMouseDelta(const Vec2& delta) {
  Event e{EventKind::MouseDelta};
  e.vector = delta;
  m_queue.push_back(std::move(e));
}

void Input::InjectScroll(const Vec2& steps) {
  Event e{EventKind::Scroll};
  e.vector = steps;
  m_queue.push_back(std::move(e));
}

void Input::InjectButton(std::string name, bool down) {
  // Registers the name at once, ahead of the queued event, so asking for the button before the
  // next Input phase is not reported as unknown. The added entry also changes the map's size,
  // which is how UpdateButtons notices a new name.
  m_injectedButtons.try_emplace(name);
  Event e{EventKind::Button, 0, down};
  e.name = std::move(name);
  m_queue.push_back(std::move(e));
}

void Input::SetAxis(std::string name, float value) {
  // Makes the name known straight away but leaves an existing value alone; the new value takes
  // effect with the queued event and then stays until set again.
  m_injectedAxes.try_emplace(name, 0.0f);
  Event e{EventKind::Axis};
  e.name = std::move(name);
  e.value = value;
  m_queue.push_back(std::move(e));
}

void Input::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Input) return;
  ApplyQueuedEvents();
  UpdateButtons();
  UpdateAxes();
}

void Input::ApplyQueuedEvents() {
  // Edges and mouse movement last one frame and are cleared first; `held` and the injected axis
  // values persist.
  for (auto& s : m_keys) s.down = s.up = false;
  for (auto& s : m_mouse) s.down = s.up = false;
  for (auto& [name, s] : m_injectedButtons) s.down = s.up = false;
  m_mouseDelta = Vec2(0.0f);
  m_mouseScroll = Vec2(0.0f);

  std::vector<Event> queue = std::move(m_queue);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly before it is used
  // again.
  m_queue.clear();
  // Controls that took their edge this frame: their later events wait for the next frame.
  std::array<bool, kKeyCount> keyDone{};
  std::array<bool, kMouseButtonCount> mouseDone{};
  NameSet buttonDone;
  std::vector<Event> carried;

  for (Event& e : queue) {
    switch (e.kind) {
      case EventKind::Key: {
        ControlState& s = m_keys[e.code];
        // Down, up, down queued in one frame plays out over three: the first gives Down now, the
        // other two are carried, and the next frames give Up and then Down. An event that changes
        // nothing does not mark the control as done.
        if (keyDone[e.code]) {
          carried.push_back(std::move(e));
        } else if (ApplyLevel(e.down, s.held, s.down, s.up)) {
          keyDone[e.code] = true;
        }
        break;
      }
      case EventKind::MouseButton: {
        ControlState& s = m_mouse[e.code];
        if (mouseDone[e.code]) {
          carried.push_back(std::move(e));
        } else if (ApplyLevel(e.down, s.held, s.down, s.up)) {
          mouseDone[e.code] = true;
        }
        break;
      }
      case EventKind::Button: {
        // Same rule as for keys, tracked by name because injected buttons have no fixed index.
        if (buttonDone.count(e.name)) {
          carried.push_back(std::move(e));
          break;
        }
        ControlState& s = m_injectedButtons[e.name];
        if (ApplyLevel(e.down, s.held, s.down, s.up)) buttonDone.insert(e.name);
        break;
      }
      case EventKind::Axis:
        // Axes have no edges to lose, so several values in one frame simply overwrite each other
        // and the last one counts.
        m_injectedAxes[e.name] = e.value;
        break;
      case EventKind::MouseMove:
        // Positions are turned into movement relative to the last known one. Moves from 10 to 13
        // and on to 18 add 3 and 5, and relative events in the same frame are added to that 8.
        m_mouseDelta += e.vector - m_mousePosition;
        m_mousePosition = e.vector;
        break;
      case EventKind::MouseDelta:
        m_mouseDelta += e.vector;
        break;
      case EventKind::Scroll:
        m_mouseScroll += e.vector;
        break;
    }
  }
  // Events injected while applying (none today) stay behind the carried ones.
  carried.insert(carried.end(), std::make_move_iterator(m_queue.begin()), std::make_move_iterator(m_queue.end()));
  // Carried events keep their relative order and come before anything injected later, so each
  // control sees its changes in the order they were made.
  m_queue = std::move(carried);
}

bool Input::IsHeld(const InputControl& control) const {
  if (const Key* key = std::get_if<Key>(&control)) return m_keys[static_cast<size_t>(*key)].held;
  return m_mouse[static_cast<size_t>(std::get<MouseButton>(control))].held;
}

void Input::PlanButtons() {
  // One walk in name order over the key map, the injected buttons and the states kept so far
  // (all three sorted alike): every name that has a source now, plus every name that had one
  // (so it can report Up). No set of names is built.
  m_buttonPlan.clear();
  auto bound = m_keyMap.buttons.begin();
  auto injected = m_injectedButtons.begin();
  auto kept = m_buttons.begin();
  // Each round handles the smallest name at the front of the three sequences and advances every
  // sequence that has it. With "A" and "B" bound and "B" injected, the first round yields A with a
  // binding only, the second B with both sources.
  while (bound != m_keyMap.buttons.end() || injected != m_injectedButtons.end() || kept != m_buttons.end()) {
    const std::string* name = nullptr;
    if (bound != m_keyMap.buttons.end()) name = &bound->first;
    if (injected != m_injectedButtons.end() && (!name || injected->first < *name)) name = &injected->first;
    if (kept != m_buttons.end() && (!name || kept->first < *name)) name = &kept->first;
    ButtonSource source;
    // The post-increment moves past the entry while the plan keeps a pointer to its value. Those
    // pointers are why SetKeyMap has to discard the plan.
    if (bound != m_keyMap.buttons.end() && bound->first == *name) source.bound = &(bound++)->second;
    if (injected != m_injectedButtons.end() && injected->first == *name) source.injected = &(injected++)->second;
    if (kept != m_buttons.end() && kept->first == *name) {
      source.state = &(kept++)->second;
    } else {
      // `kept` already stands at the first greater name, or at the end, which is the right hint
      // for the insertion and leaves the walk's position valid.
      source.state = &m_buttons.emplace_hint(kept, *name, ControlState{})->second;
    }
    m_buttonPlan.push_back(source);
  }
  m_buttonPlanned = true;
  m_plannedInjected = m_injectedButtons.size();
  // Button states are only ever added, so equal sizes mean the same names and the lookup index can
  // stay as it is.
  if (m_buttonIndex.size() != m_buttons.size()) {
    m_buttonIndex.clear();
    for (auto& [name, state] : m_buttons) m_buttonIndex.emplace(name, &state);
  }
}

void Input::UpdateButtons() {
  // The walk over the names is made again only when a name came (names never go: a state is
  // kept so it can report Up, and the key map is replaced whole); each frame reads the plan.
  if (!m_buttonPlanned || m_plannedInjected != m_injectedButtons.size()) PlanButtons();
  // A button is held while any of its bound controls or its injected level is held. Edges come
  // from comparing this combined level with the last one, so pressing a second bound key while the
  // first is down gives no new Down, and Up comes only when the last is released. A name with no
  // source left has level false and reports Up once.
  for (const ButtonSource& source : m_buttonPlan) {
    bool level = false;
    if (source.bound) {
      level = std::any_of(source.bound->begin(), source.bound->end(), [this](const auto& c) { return IsHeld(c); });
    }
    if (source.injected) level = level || source.injected->held;
    ControlState& s = *source.state;
    s.down = level && !s.held;
    s.up = !level && s.held;
    s.held = level;
  }
}

float Input::AxisValue(const AxisBinding* binding, float injected) const {
  // An axis known only through injection passes its value on unclamped.
  if (!binding) return injected;
  const auto anyHeld = [this](const std::vector<InputControl>& controls) {
    return std::any_of(controls.begin(), controls.end(), [this](const auto& c) { return IsHeld(c); });
  };
  float keys = 0.0f;
  // Opposite keys held together cancel to 0; several keys on the same side still count as 1.
  if (anyHeld(binding->positive)) keys += 1.0f;
  if (anyHeld(binding->negative)) keys -= 1.0f;
  float mouse = 0.0f;
  switch (binding->mouse) {
    case MouseAxis::None: break;
    case MouseAxis::X: mouse = m_mouseDelta.x; break;
    case MouseAxis::Y: mouse = m_mouseDelta.y; break;
    case MouseAxis::Scroll: mouse = m_mouseScroll.y; break;
  }
  // Without a mouse part the result stays within -1..1, so a held key plus an injected 0.5 gives
  // 1. Mouse movement is a distance, not a deflection, and is left unlimited: a delta of 30 at
  // sensitivity 0.1 with the positive key held gives 4.
  if (binding->mouse == MouseAxis::None) return std::clamp(keys + injected, -1.0f, 1.0f);
  return keys + mouse * binding->sensitivity + injected;
}

void Input::UpdateAxes() {
  // Every name the key map or an injection gives, in one walk in name order over both and over
  // the values kept so far (all three sorted alike): written in place, nothing is allocated
  // once all are known; names no longer given go.
  auto bound = m_keyMap.axes.begin();
  auto injected = m_injectedAxes.begin();
  auto kept = m_axes.begin();
  // `kept` trails behind the merged names. Stored names smaller than the current one have lost
  // their source and are erased on the way, so the map ends up holding exactly the names given
  // this frame.
  while (bound != m_keyMap.axes.end() || injected != m_injectedAxes.end()) {
    const std::string* name = nullptr;
    if (bound != m_keyMap.axes.end()) name = &bound->first;
    if (injected != m_injectedAxes.end() && (!name || injected->first < *name)) name = &injected->first;
    const bool isBound = bound != m_keyMap.axes.end() && bound->first == *name;
    const bool isInjected = injected != m_injectedAxes.end() && injected->first == *name;
    const float value = AxisValue(isBound ? &bound->second : nullptr, isInjected ? injected->second : 0.0f);
    while (kept != m_axes.end() && kept->first < *name) kept = m_axes.erase(kept);
    if (kept != m_axes.end() && kept->first == *name) {
      (kept++)->second = value;
    } else {
      // The entry goes just before `kept`, which still points at the next stored name to compare.
      m_axes.emplace_hint(kept, *name, value);
    }
    if (isBound) ++bound;
    if (isInjected) ++injected;
  }
  // Whatever sorts after the last given name has no source either.
  m_axes.erase(kept, m_axes.end());
}

float Input::GetAxis(std::string_view name) const {
  if (auto it = m_axes.find(name); it != m_axes.end()) return it->second;
  // A known name can lack a value, for instance before the first Input phase after it was bound;
  // that reads as 0 without an error.
  if (!IsStandardName(name, kAxisNames) && !Contains(m_keyMap.axes, name) && !Contains(m_injectedAxes, name)) {
    ReportUnknown("axis", name);
  }
  return 0.0f;
}

const Input::ControlState& Input::KeyState(Key key) const {
  // Static because a reference is returned: an out-of-range key reads as a control that is neither
  // held nor changing.
  static constexpr ControlState kNone{};
  const auto index = static_cast<size_t>(key);
  return index < kKeyCount ? m_keys[index] : kNone;
}

const Input::ControlState& Input::MouseState(MouseButton button) const {
  static constexpr ControlState kNone{};
  const auto index = static_cast<size_t>(button);
  return index < kMouseButtonCount ? m_mouse[index] : kNone;
}

const Input::ControlState& Input::ButtonState(std::string_view name) const {
  static constexpr ControlState kNone{};
  // The index points at the live states in m_buttons, so the per-frame update needs no change
  // here.
  if (auto it = m_buttonIndex.find(name); it != m_buttonIndex.end()) return *it->second;
  if (!IsStandardName(name, kVirtualButtonNames) && !Contains(m_keyMap.buttons, name) &&
      !Contains(m_injectedButtons, name)) {
    ReportUnknown("virtual button", name);
  }
  return kNone;
}

void Input::ReportUnknown(std::string_view kind, std::string_view name) const {
  // Queries tend to come every frame, so a name is logged only the first time, when its insertion
  // into the set succeeds.
  if (!m_reportedUnknown.emplace(name).second) return;
  m_world->GetLog().Error("Input: there is no " + std::string(kind) + " named '" + std::string(name) +
                          "'; add it to the key map (content/input/keymap.json) or inject it.");
}

}  // namespace platform
