#pragma once
// MobileButton: an on-screen button that drives one of the character's logical buttons. The
// pointer events of a frame are collected and written to the button once, in the next frame
// hook, so a tap shorter than a frame still arrives as a press (and a release) and each edge
// lasts exactly one frame. Its image is tinted while held.
//
// Where the character reads the devices (its manager's manualUpdate is off), the manager's own
// device read rewrites every button each frame, so a per-frame write from here would race it
// and whichever ran last would win. There the button presses and releases the named virtual
// button its InputButton reads instead, and the device read carries the touch to the character
// together with the keys.

#include <memory>
#include <string>

#include "character/InputReference.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

namespace platform::ui {
class Image;
}

namespace game {

class CharacterInputManager;
class InputButton;

class MobileButton : public platform::Behaviour,
                     public platform::ui::PointerDownHandler,
                     public platform::ui::PointerUpHandler {
 public:
  /// Which logical button this drives.
  InputReference m_InputReference = InputReference::Action01;
  /// The button's image, tinted by state; the Image on the same object when unset.
  platform::Ref<platform::ui::Image> m_TargetGraphic;
  platform::Color NormalColor{1, 1, 1, 1};
  platform::Color PressedColor{1, 1, 1, 1};

  /// Set by SetInputManager.
  platform::Ref<CharacterInputManager> m_InputManager;
  /// The button resolved from m_InputReference.
  std::shared_ptr<InputButton> m_Button;

  // Pointer events since the last frame hook.
  bool wasPressed = false;
  bool wasReleased = false;
  bool pressing = false;

  /// Remember `manager` and resolve the driven button from it.
  void SetInputManager(CharacterInputManager& manager);

  void OnPointerDown(const platform::ui::PointerEventData& e) override;
  void OnPointerUp(const platform::ui::PointerEventData& e) override;

 protected:
  void Awake() override;
  /// Each frame: hand the collected events to the button, then tint the image.
  void Update() override;

 private:
  /// The virtual button to press for a steered character; empty when writing the button.
  std::string SteeredInputName() const;
  void Press(bool down);
};

}  // namespace game
