/*
 * Forwards a pointer click, or a call from code, to the listeners, but only while the whole
 * interactable check passes.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace platform::ui {

bool Button::IsInteractable() const {
  return m_interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(GetGameObject());
}

void Button::Click() {
  if (IsInteractable()) m_onClick.Emit();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

}  // namespace platform::ui
