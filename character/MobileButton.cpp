/*
 * Gathers pointer events into flags and passes them on by one of two routes, chosen by
 * SteeredInputName. A name means Press injects the edge into the input service at once; an empty
 * name means Update writes the flags to the shared button.
 */
#include "character/MobileButton.h"

#include "character/CharacterInputManager.h"
#include "character/InputButton.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"

namespace game {

void MobileButton::Awake() {
  if (!m_TargetGraphic.IsSet()) m_TargetGraphic = GetGameObject().GetComponent<platform::ui::Image>();
}

void MobileButton::SetInputManager(CharacterInputManager& manager) {
  m_InputManager = manager;
  // Resolved once, so a later change of m_InputReference needs another call.
  m_Button = manager.GetInputReference(m_InputReference);
}

std::string MobileButton::SteeredInputName() const {
  const CharacterInputManager* manager = m_InputManager.Get();
  if (!manager || manager->manualUpdate || !m_Button) return {};
  return m_Button->InputName;
}

void MobileButton::Press(bool down) {
  if (const std::string name = SteeredInputName(); !name.empty()) {
    GetWorld().Service<platform::Input>().InjectButton(name, down);
  }
}

void MobileButton::OnPointerDown(const platform::ui::PointerEventData& /*e*/) {
  wasPressed = true;
  pressing = true;
  Press(true);
}

void MobileButton::OnPointerUp(const platform::ui::PointerEventData& /*e*/) {
  wasReleased = true;
  pressing = false;
  Press(false);
}

void MobileButton::Update() {
  // Events that arrive before a button is resolved stay collected until there is one.
  if (!m_Button) return;
  if (SteeredInputName().empty()) m_Button->SetButtonState(wasPressed, wasReleased, pressing);
  // Only the edges are cleared; `pressing` lasts until the pointer goes up.
  wasPressed = false;
  wasReleased = false;
  if (platform::ui::Image* image = m_TargetGraphic.Get()) image->SetColor(pressing ? PressedColor : NormalColor);
}

}  // namespace game
