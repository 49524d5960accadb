#pragma once
// MobileJoystick: an on-screen stick. Pressing or dragging on it deflects it toward the
// pointer, measured from the background's centre in units of half the background's size and
// limited to length 1; each frame a thumb rests on it the deflection goes to the input manager
// as the move vector (or, for a camera stick, as the orbit vector). Releasing centres it and
// hands the manager one (0, 0); an untouched stick then writes nothing, so the keyboard's
// axes and scripted moves that also drive the move vector are not zeroed midway through a
// frame, before the abilities that read it in their frame hooks.

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

namespace platform::ui {
class Canvas;
class RectTransform;
}  // namespace platform::ui

namespace game {

class CharacterInputManager;

class MobileJoystick : public platform::Behaviour,
                       public platform::ui::PointerDownHandler,
                       public platform::ui::DragHandler,
                       public platform::ui::PointerUpHandler {
 public:
  /// Factor from deflection (times half the background's size) to the handle's offset.
  float m_MoveRange = 100.0f;
  /// Drives the orbit vector (ScrollView) instead of the move vector.
  bool IsCameraJoystick = false;
  bool InvertX = false;
  bool InvertY = false;

  platform::Ref<CharacterInputManager> m_InputManager;
  /// The canvas the stick lies in, found at creation.
  platform::Ref<platform::ui::Canvas> m_Canvas;
  /// Deflection, length <= 1.
  platform::Vec2 targetPoint{0.0f};
  platform::Ref<platform::ui::RectTransform> m_BackgroundRect;
  platform::Ref<platform::ui::RectTransform> m_HandleStickRect;

  void SetInputManager(CharacterInputManager& manager) { m_InputManager = manager; }

  void OnPointerDown(const platform::ui::PointerEventData& e) override;
  void OnDrag(const platform::ui::PointerEventData& e) override { Deflect(e.position); }
  void OnPointerUp(const platform::ui::PointerEventData& e) override;

 protected:
  void Awake() override;
  /// First-enable hook: centre the pivots and the handle.
  void Start() override;
  /// Each frame while held, and once after the release: hand the deflection to the manager.
  void Update() override;

 private:
  /// Deflect toward the pointer at `screen` (pixels).
  void Deflect(const platform::Vec2& screen);
  void PlaceHandle(const platform::Vec2& position);

  /// A pointer rests on the stick (from its down to its up).
  bool m_held = false;
  /// Released since the last frame: the centred stick still owes the manager its (0, 0).
  bool m_releaseOwed = false;
};

}  // namespace game
