/*
 * Feeds an object's pointer events into one stream per kind, indexed by the enum value. Asking for
 * a stream sets that kind's bit, which makes the dispatcher treat the object as its handler.
 */
#include "platform/ui/PointerEventSource.h"

#include "platform/core/GameObject.h"

namespace platform::ui {

namespace {
constexpr uint32_t Bit(PointerEventKind kind) { return 1u << static_cast<uint32_t>(kind); }
}  // namespace

PointerEventSource& PointerEventSource::Of(GameObject& object) {
  if (auto* source = object.GetComponent<PointerEventSource>()) return *source;
  return object.AddComponent<PointerEventSource>();
}

bool PointerEventSource::HandlesPointerEvent(PointerEventKind kind) const {
  return (m_requested & Bit(kind)) != 0;
}

Observable<PointerEventData> PointerEventSource::Stream(PointerEventKind kind) {
  // The bit is never cleared, so the kind stays handled after its subscribers leave.
  m_requested |= Bit(kind);
  return m_streams[static_cast<size_t>(kind)].AsObservable();
}

void PointerEventSource::Emit(PointerEventKind kind, const PointerEventData& e) {
  m_streams[static_cast<size_t>(kind)].Emit(e);
}

}  // namespace platform::ui
