#pragma once
// CameraDragArea: an on-screen surface (behind the other controls) that orbits the camera when
// dragged, with a finger or with the mouse. Each frame a pointer is held on it, the drag's
// movement becomes the character input manager's ScrollView (so the orbiting cameras turn by
// it); once let go it writes (0, 0) a single time and leaves ScrollView to any camera stick.

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

namespace game {

class CharacterInputManager;

class CameraDragArea : public platform::Behaviour,
                       public platform::ui::PointerDownHandler,
                       public platform::ui::DragHandler,
                       public platform::ui::PointerUpHandler {
 public:
  /// The manager whose ScrollView the drag writes; the first in the scene when unset.
  platform::Ref<CharacterInputManager> m_InputManager;
  /// Orbit input per canvas pixel per second of drag: at 1/600 a drag of 600 pixels a second
  /// gives full input (a camera turns its full yaw speed).
  float m_Sensitivity = 1.0f / 600.0f;
  bool InvertY = false;

  void OnPointerDown(const platform::ui::PointerEventData& e) override;
  void OnDrag(const platform::ui::PointerEventData& e) override;
  void OnPointerUp(const platform::ui::PointerEventData& e) override;

 protected:
  void Update() override;

 private:
  platform::Vec2 m_moved{0.0f};  ///< canvas pixels dragged since the last frame
  bool m_held = false;
  bool m_wasHeld = false;
};

}  // namespace game
