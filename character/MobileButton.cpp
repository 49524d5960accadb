#include "character/MobileButton.h"

#include "character/CharacterInputManager.h"
#include "character/InputButton.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace game {

void MobileButton::Awake() {
  if (!m_TargetGraphic.IsSet()) m_TargetGraphic = GetGameObject().GetComponent<platform::ui::Image>();
}

void MobileButton::SetInputManager(CharacterInputManager& manager) {
  m_InputManager = manager;
  m_Button = manager.GetInputReference(m_InputReference);
}

void MobileButton::OnPointerDown(const platform::ui::PointerEventData& /*e*/) {
  wasPressed = true;
  pressing = true;
}

void MobileButton::OnPointerUp(const platform::ui::PointerEventData& /*e*/) {
  wasReleased = true;
  pressing = false;
}

void MobileButton::Update() {
  if (!m_Button) return;
  m_Button->SetButtonState(wasPressed, wasReleased, pressing);
  wasPressed = false;
  wasReleased = false;
  if (platform::ui::Image* image = m_TargetGraphic.Get()) image->SetColor(pressing ? PressedColor : NormalColor);
}

}  // namespace game
