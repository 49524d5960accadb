#include "platform/ui/PointerInput.h"

#include "platform/core/World.h"
#include "platform/ui/PointerDispatcher.h"

namespace platform::ui {

PointerDispatcher* PointerInput::Dispatcher() const {
  for (const Ref<PointerDispatcher>& ref : m_dispatchers) {
    if (PointerDispatcher* d = ref.Get(); d && !d->IsDestroyRequested()) return d;
  }
  return nullptr;
}

bool PointerInput::Register(PointerDispatcher& dispatcher) {
  std::erase_if(m_dispatchers, [](const Ref<PointerDispatcher>& ref) { return !ref; });
  const PointerDispatcher* current = Dispatcher();
  m_dispatchers.emplace_back(&dispatcher);
  if (current && current != &dispatcher) {
    m_world->GetLog().Error("PointerDispatcher on '" + dispatcher.GetGameObject().Name() +
                            "' ignored: the scene already has one on '" +
                            current->GetGameObject().Name() + "'; keep exactly one per scene.");
    return false;
  }
  return true;
}

void PointerInput::Unregister(PointerDispatcher& dispatcher) {
  std::erase_if(m_dispatchers,
                [&](const Ref<PointerDispatcher>& ref) { return !ref || ref.Get() == &dispatcher; });
}

void PointerInput::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Input) return;
  // Handlers may queue new events (a script reacting to a tap); those wait for next frame.
  std::vector<PointerInputEvent> events = std::move(m_queue);
  m_queue.clear();
  for (const PointerInputEvent& event : events) {
    // A handler may switch the dispatcher off part-way: the rest of the batch is dropped.
    PointerDispatcher* dispatcher = Dispatcher();
    if (!dispatcher || !dispatcher->IsActiveAndEnabled()) break;
    dispatcher->Handle(event);
  }
}

}  // namespace platform::ui
