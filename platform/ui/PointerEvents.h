#pragma once
// Pointer events as the dispatcher delivers them: the event data, the hit record of a screen
// point, and the handler interfaces components implement to receive events (Button,
// InputField and PointerEventSource do). A component receives an event only while it is
// enabled and its object is active.

#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform::ui {

/// The kinds of pointer event, for PointerHandlerFilter and logs.
enum class PointerEventKind { Down, Up, Click, DragStart, Drag, DragEnd, Drop, Cancel };

const char* ToString(PointerEventKind kind);

/// What lies under a screen point: a UI graphic's object or, when no graphic is hit, a 3D
/// object found through the main camera.
struct PointerHit {
  Ref<GameObject> object;
  /// Point hit, in world space (screen pixels with the canvas's z for a UI graphic).
  Vec3 worldPosition{0.0f};
  /// Distance from the camera for a 3D hit; 0 for a UI graphic.
  float distance = 0.0f;
};

/// One pointer event. Positions are screen pixels, origin bottom-left, y up.
struct PointerEventData {
  int pointerId = 0;
  /// Where the pointer is now.
  Vec2 position{0.0f};
  /// Movement since the previous event of this pointer (zero for a down).
  Vec2 delta{0.0f};
  /// Where the pointer went down.
  Vec2 pressPosition{0.0f};
  /// The object the press went to (nearest click or drag handler from the hit at the down).
  Ref<GameObject> pressObject;
  /// The object being dragged, while a drag is under way; for a drop, the dragged object.
  Ref<GameObject> dragObject;
  /// The object under the pointer now (the raw hit, before walking up to a handler).
  Ref<GameObject> hitObject;
  /// World position of that hit.
  Vec3 hitPosition{0.0f};
  /// True from drag start until the drag ends.
  bool dragging = false;
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};

/// Receives the up of a press it received the down of, wherever the pointer is then.
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};

class DragStartHandler {
 public:
  virtual ~DragStartHandler() = default;
  virtual void OnDragStart(const PointerEventData& e) = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};

class DragEndHandler {
 public:
  virtual ~DragEndHandler() = default;
  virtual void OnDragEnd(const PointerEventData& e) = 0;
};

class DropHandler {
 public:
  virtual ~DropHandler() = default;
  virtual void OnDrop(const PointerEventData& e) = 0;
};

/// The drag was broken off without a release (the dispatcher was switched off mid-drag).
class PointerCancelHandler {
 public:
  virtual ~PointerCancelHandler() = default;
  virtual void OnPointerCancel(const PointerEventData& e) = 0;
};

/// Optional: a component that implements many handler interfaces but wants only some kinds
/// (PointerEventSource handles the kinds whose streams were asked for). Without it, a
/// component handles every kind whose interface it implements.
class PointerHandlerFilter {
 public:
  virtual ~PointerHandlerFilter() = default;
  virtual bool HandlesPointerEvent(PointerEventKind kind) const = 0;
};

}  // namespace platform::ui
