#pragma once
// PointerEventSource: per-object pointer events as streams, for game code that wires
// reactions with operators:
//
//   auto& source = PointerEventSource::Of(gameObject);
//   source.OnClick().ThrottleFirst(world, 0.5).Subscribe([this](const auto&) { Tap(); }).AddTo(gameObject);
//   source.OnDrop().Where(IsItemDrop).Subscribe([this](const PointerEventData& e) { Drop(e); }).AddTo(gameObject);
//
// The source handles a kind of event only once its stream has been asked for: an object whose
// source gives only clicks and drops is no drag handler, so a finger that wobbles past the
// drag threshold still taps it, and a drag started on it goes to the nearest drag handler
// above it instead.

#include <array>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/rx/EventStream.h"
#include "platform/rx/Observable.h"
#include "platform/ui/PointerEvents.h"

namespace platform::ui {

class PointerEventSource final : public Component,
                                 public PointerDownHandler,
                                 public PointerUpHandler,
                                 public PointerClickHandler,
                                 public DragStartHandler,
                                 public DragHandler,
                                 public DragEndHandler,
                                 public DropHandler,
                                 public PointerCancelHandler,
                                 public PointerHandlerFilter {
 public:
  /// The object's source, added when it has none.
  static PointerEventSource& Of(GameObject& object);

  Observable<PointerEventData> OnDown() { return Stream(PointerEventKind::Down); }
  /// Ups of presses that went down on this object.
  Observable<PointerEventData> OnUp() { return Stream(PointerEventKind::Up); }
  Observable<PointerEventData> OnClick() { return Stream(PointerEventKind::Click); }
  Observable<PointerEventData> OnDragStart() { return Stream(PointerEventKind::DragStart); }
  Observable<PointerEventData> OnDrag() { return Stream(PointerEventKind::Drag); }
  Observable<PointerEventData> OnDragEnd() { return Stream(PointerEventKind::DragEnd); }
  /// Drops on this object; the event's dragObject is the object being dragged.
  Observable<PointerEventData> OnDrop() { return Stream(PointerEventKind::Drop); }
  /// Drags of this object broken off (the dispatcher was switched off).
  Observable<PointerEventData> OnCancel() { return Stream(PointerEventKind::Cancel); }

  bool HandlesPointerEvent(PointerEventKind kind) const override;

  void OnPointerDown(const PointerEventData& e) override { Emit(PointerEventKind::Down, e); }
  void OnPointerUp(const PointerEventData& e) override { Emit(PointerEventKind::Up, e); }
  void OnPointerClick(const PointerEventData& e) override { Emit(PointerEventKind::Click, e); }
  void OnDragStart(const PointerEventData& e) override { Emit(PointerEventKind::DragStart, e); }
  void OnDrag(const PointerEventData& e) override { Emit(PointerEventKind::Drag, e); }
  void OnDragEnd(const PointerEventData& e) override { Emit(PointerEventKind::DragEnd, e); }
  void OnDrop(const PointerEventData& e) override { Emit(PointerEventKind::Drop, e); }
  void OnPointerCancel(const PointerEventData& e) override { Emit(PointerEventKind::Cancel, e); }

 private:
  static constexpr size_t kKinds = 8;
  Observable<PointerEventData> Stream(PointerEventKind kind);
  void Emit(PointerEventKind kind, const PointerEventData& e);

  std::array<EventStream<PointerEventData>, kKinds> m_streams;
  uint32_t m_requested = 0;  // bit per kind whose stream was asked for
};

}  // namespace platform::ui
