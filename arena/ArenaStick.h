#pragma once
// ArenaStick: the on-screen stick of the arena (window mode). Pressing inside its rectangle
// and dragging sets the "Horizontal" and "Vertical" axes to the offset from the rectangle's
// centre, as a fraction of `radius` (capped at 1); letting go sets them back to 0. It needs a
// graphic on its object to be hit (an Image, transparent or not). Its knob, when set, shows
// where the stick is pushed: each frame it sits at the axes' offset from the centre, so it
// follows the finger (and the arrow keys) and springs back when let go.

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace game {

class ArenaStick : public platform::Behaviour,
                   public platform::ui::PointerDownHandler,
                   public platform::ui::PointerUpHandler,
                   public platform::ui::DragStartHandler,
                   public platform::ui::DragHandler,
                   public platform::ui::DragEndHandler {
 public:
  /// Screen pixels from the centre that count as a full push.
  float radius = 100.0f;
  /// The thumb piece, a child element anchored at the stick's centre (optional).
  platform::Ref<platform::GameObject> knob;

  void OnPointerDown(const platform::ui::PointerEventData& e) override { Push(e.position); }
  void OnDragStart(const platform::ui::PointerEventData& e) override { Push(e.position); }
  void OnDrag(const platform::ui::PointerEventData& e) override { Push(e.position); }
  void OnDragEnd(const platform::ui::PointerEventData&) override { Release(); }
  void OnPointerUp(const platform::ui::PointerEventData&) override { Release(); }

 protected:
  void OnDisable() override { Release(); }
  /// Called each frame after the behaviours: the knob follows the axes.
  void LateUpdate() override;

 private:
  void Push(const platform::Vec2& screenPoint);
  void Release();
  /// The knob's rectangle, found when the knob is first placed (or set anew).
  platform::ui::RectTransform& KnobRect(platform::GameObject& thumb);

  platform::Ref<platform::ui::RectTransform> m_knobRect;
};

}  // namespace game
