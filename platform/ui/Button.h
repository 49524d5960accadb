#pragma once
// Button: raises its click stream when it is clicked while interactable. It needs a graphic
// on its object or below it to be hit. A button that is not interactable (itself or through a
// CanvasGroup above it) still takes the press, so the click does not fall through to what lies
// behind it; it just does nothing.

#include "platform/core/Component.h"
#include "platform/rx/EventStream.h"
#include "platform/ui/PointerEvents.h"

namespace platform::ui {

class Button final : public Component, public PointerClickHandler {
 public:
  bool Interactable() const { return m_interactable; }
  void SetInteractable(bool on) { m_interactable = on; }
  /// Interactable itself, enabled, on an active object, and no group above forbids it.
  bool IsInteractable() const;

  /// Raised inside the pointer dispatch of the click; listeners in subscription order. Tie a
  /// subscription to the listener's object: `OnClick().Subscribe(...).AddTo(*this)`.
  EventStream<Unit, Button>& OnClick() { return m_onClick; }

  /// Press the button from code (on-screen controls, scripts): same rules as a click.
  void Click();

  void OnPointerClick(const PointerEventData& e) override;

 private:
  EventStream<Unit, Button> m_onClick;
  bool m_interactable = true;
};

}  // namespace platform::ui
