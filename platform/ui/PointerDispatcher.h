#pragma once
// PointerDispatcher: the scene's pointer-input dispatcher. Exactly one per scene; game code
// finds it with PointerDispatcher::Current(world). Its enabled switch turns all pointer input
// off as a whole: while it is off, queued pointer events are dropped, and switching it off
// during a drag sends a cancel to the dragged object.
//
// Per raw event, in the input phase (see README.md for the full order):
//  - Down: hit test (UI top-most first, then the 3D scene); the down goes to the nearest
//    down handler up the hierarchy from the hit; the press target is the nearest object
//    that handles clicks or drags.
//  - Move: once the pointer is kDefaultDragThreshold pixels (or the set threshold) away
//    from the press position, drag start goes to the nearest drag handler from the press hit,
//    then a drag on that and on every later move.
//  - Up: the up goes to the object that got the down. If dragging: the drop goes to the
//    nearest drop handler under the pointer, THEN the drag end to the dragged object.
//    Otherwise a click goes to the press target when the pointer is released over it.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/PointerInput.h"

namespace platform {
class World;
}

namespace platform::ui {

class PointerDispatcher final : public Component {
 public:
  /// Screen pixels the pointer must travel from its press position before a drag starts, so
  /// the wobble of a finger's tap stays a tap.
  static constexpr float kDefaultDragThreshold = 10.0f;

  /// The scene's dispatcher, or nullptr when the scene has none.
  static PointerDispatcher* Current(World& world);

  float DragThreshold() const { return m_dragThreshold; }
  void SetDragThreshold(float pixels) { m_dragThreshold = pixels < 0.0f ? 0.0f : pixels; }

  /// Turn one raw event into pointer events. PointerInput calls this in the input phase.
  void Handle(const PointerInputEvent& event);

  bool IsPointerDown(int pointerId = 0) const { return FindPress(pointerId) != nullptr; }
  bool IsDragging(int pointerId = 0) const;

 protected:
  void Awake() override;
  /// Cancels the drags under way and forgets every press.
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Press {
    int pointerId = 0;
    Vec2 pressPosition{0.0f};
    Vec2 lastPosition{0.0f};
    Ref<GameObject> downTarget;
    Ref<GameObject> pressTarget;
    /// Nearest drag handler from the press hit; the dragged object once dragging.
    Ref<GameObject> dragTarget;
    bool dragging = false;
  };

  void PointerDown(const Vec2& position, int pointerId);
  void PointerMove(const Vec2& position, int pointerId);
  void PointerUp(const Vec2& position, int pointerId);
  void CancelDrag(const Press& press);

  Press* FindPress(int pointerId);
  const Press* FindPress(int pointerId) const;
  PointerEventData MakeEvent(const Press& press, const Vec2& position, const Vec2& delta,
                             const PointerHit* hit) const;

  std::vector<Press> m_presses;
  float m_dragThreshold = kDefaultDragThreshold;
};

}  // namespace platform::ui
