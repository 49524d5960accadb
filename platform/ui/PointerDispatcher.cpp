/*
 * Turns raw pointer events into handler calls on scene objects. A down raycasts and records a
 * Press holding the nearest handling objects up the hierarchy; later moves and the up go by that
 * record, while a fresh raycast tells what lies under the pointer now. Presses are kept by pointer
 * id, so several pointers can be down at once. Handlers may switch the dispatcher off and so empty
 * m_presses, which is why events are delivered from a copy of the press and the list is searched
 * again where its state matters afterwards.
 */
#include "platform/ui/PointerDispatcher.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

#include "platform/core/World.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiService.h"

namespace platform::ui {

namespace {

using Kinds = std::initializer_list<PointerEventKind>;

bool ImplementsKind(const Component& c, PointerEventKind kind) {
  switch (kind) {
    case PointerEventKind::Down: return dynamic_cast<const PointerDownHandler*>(&c) != nullptr;
    case PointerEventKind::Up: return dynamic_cast<const PointerUpHandler*>(&c) != nullptr;
    case PointerEventKind::Click: return dynamic_cast<const PointerClickHandler*>(&c) != nullptr;
    case PointerEventKind::DragStart: return dynamic_cast<const DragStartHandler*>(&c) != nullptr;
    case PointerEventKind::Drag: return dynamic_cast<const DragHandler*>(&c) != nullptr;
    case PointerEventKind::DragEnd: return dynamic_cast<const DragEndHandler*>(&c) != nullptr;
    case PointerEventKind::Drop: return dynamic_cast<const DropHandler*>(&c) != nullptr;
    case PointerEventKind::Cancel: return dynamic_cast<const PointerCancelHandler*>(&c) != nullptr;
  }
  return false;
}

// Implementing the interface is not enough for a component that also has a PointerHandlerFilter:
// PointerEventSource implements all the kinds but accepts just those whose stream was requested.
bool Handles(const Component& c, PointerEventKind kind) {
  if (!c.IsAlive() || c.IsDestroyRequested() || !c.IsActiveAndEnabled()) return false;
  if (!ImplementsKind(c, kind)) return false;
  const auto* filter = dynamic_cast<const PointerHandlerFilter*>(&c);
  return !filter || filter->HandlesPointerEvent(kind);
}

bool ObjectHandles(const GameObject& go, Kinds kinds) {
  for (const auto& c : go.Components()) {
    for (PointerEventKind kind : kinds) {
      if (Handles(*c, kind)) return true;
    }
  }
  return false;
}

/// Nearest object from `from` up the hierarchy that handles one of the kinds.
GameObject* FindUp(GameObject* from, Kinds kinds) {
  for (Transform* t = from ? &from->GetTransform() : nullptr; t; t = t->Parent()) {
    GameObject& go = t->GetGameObject();
    if (go.ActiveInHierarchy() && ObjectHandles(go, kinds)) return &go;
  }
  return nullptr;
}

// The reference casts throw std::bad_cast when the interface is missing, so call this only after
// Handles has accepted the same kind.
void Call(Component& c, PointerEventKind kind, const PointerEventData& e) {
  switch (kind) {
    case PointerEventKind::Down: dynamic_cast<PointerDownHandler&>(c).OnPointerDown(e); break;
    case PointerEventKind::Up: dynamic_cast<PointerUpHandler&>(c).OnPointerUp(e); break;
    case PointerEventKind::Click: dynamic_cast<PointerClickHandler&>(c).OnPointerClick(e); break;
    case PointerEventKind::DragStart: dynamic_cast<DragStartHandler&>(c).OnDragStart(e); break;
    case PointerEventKind::Drag: dynamic_cast<DragHandler&>(c).OnDrag(e); break;
    case PointerEventKind::DragEnd: dynamic_cast<DragEndHandler&>(c).OnDragEnd(e); break;
    case PointerEventKind::Drop: dynamic_cast<DropHandler&>(c).OnDrop(e); break;
    case PointerEventKind::Cancel: dynamic_cast<PointerCancelHandler&>(c).OnPointerCancel(e); break;
  }
}

/// Every handling component on the object gets the event, in component order. The list is
/// taken first: a handler may add components, switch others off or deactivate the object.
void Deliver(GameObject* target, PointerEventKind kind, const PointerEventData& e) {
  if (!target || !target->ActiveInHierarchy()) return;
  std::vector<Ref<Component>> receivers;
  for (const auto& c : target->Components()) {
    if (Handles(*c, kind)) receivers.emplace_back(c.get());
  }
  for (const Ref<Component>& ref : receivers) {
    Component* c = ref.Get();
    // Asked again just before the call, since an earlier receiver may have disabled or destroyed
    // this one.
    if (c && Handles(*c, kind)) Call(*c, kind, e);
  }
}

// Drag handlers count as press targets too. A drag-only child inside a clickable parent therefore
// becomes the press target, and a tap on it gives no click, because PointerUp then finds the
// parent as the click target and the two differ.
constexpr Kinds kPressKinds{PointerEventKind::Click, PointerEventKind::DragStart, PointerEventKind::Drag,
                            PointerEventKind::DragEnd};
constexpr Kinds kDragKinds{PointerEventKind::DragStart, PointerEventKind::Drag, PointerEventKind::DragEnd};

}  // namespace

PointerDispatcher* PointerDispatcher::Current(World& world) {
  const auto* input = world.FindService<PointerInput>();
  return input ? input->Dispatcher() : nullptr;
}

void PointerDispatcher::Awake() { GetWorld().Service<PointerInput>().Register(*this); }

void PointerDispatcher::OnDisable() {
  // Presses are forgotten first: a cancel handler that switches things back on finds a clean
  // dispatcher, and no later up of these pointers turns into a click.
  std::vector<Press> presses = std::move(m_presses);
  // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly.
  m_presses.clear();
  for (const Press& press : presses) {
    // Presses that never became drags end silently, with neither an up nor a cancel.
    if (press.dragging) CancelDrag(press);
  }
}

void PointerDispatcher::OnDestroy() {
  if (auto* input = GetWorld().FindService<PointerInput>()) input->Unregister(*this);
}

bool PointerDispatcher::IsDragging(int pointerId) const {
  const Press* press = FindPress(pointerId);
  return press && press->dragging;
}

PointerDispatcher::Press* PointerDispatcher::FindPress(int pointerId) {
  for (Press& p : m_presses)
    if (p.pointerId == pointerId) return &p;
  return nullptr;
}

const PointerDispatcher::Press* PointerDispatcher::FindPress(int pointerId) const {
  for (const Press& p : m_presses)
    if (p.pointerId == pointerId) return &p;
  return nullptr;
}

PointerEventData PointerDispatcher::MakeEvent(const Press& press, const Vec2& position, const Vec2& delta,
                                              const PointerHit* hit) const {
  PointerEventData e;
  e.pointerId = press.pointerId;
  e.position = position;
  e.delta = delta;
  e.pressPosition = press.pressPosition;
  e.pressObject = press.pressTarget;
  e.dragging = press.dragging;
  // Set only once dragging, so down and click events do not name a possible drag target.
  if (press.dragging) e.dragObject = press.dragTarget;
  if (hit) {
    e.hitObject = hit->object;
    e.hitPosition = hit->worldPosition;
  }
  return e;
}

void PointerDispatcher::Handle(const PointerInputEvent& event) {
  if (!IsActiveAndEnabled()) return;
  switch (event.phase) {
    case PointerPhase::Down: PointerDown(event.position, event.pointerId); break;
    case PointerPhase::Move: PointerMove(event.position, event.pointerId); break;
    case PointerPhase::Up: PointerUp(event.position, event.pointerId); break;
  }
}

void PointerDispatcher::PointerDown(const Vec2& position, int pointerId) {
  // A second down without an up (a lost release): the old press ends without a click.
  if (Press* old = FindPress(pointerId)) {
    // Copied because erasing invalidates the pointer, and erased first so that a cancel handler no
    // longer finds this press.
    const Press lost = *old;
    std::erase_if(m_presses, [&](const Press& p) { return p.pointerId == pointerId; });
    if (lost.dragging) CancelDrag(lost);
  }
  const std::optional<PointerHit> hit = GetWorld().Service<UiService>().Raycast(position);
  GameObject* hitObject = hit ? hit->object.Get() : nullptr;
  // Called for a null hit too, so a press on empty space can end a text edit.
  if (auto* text = GetWorld().FindService<TextInput>()) text->OnPointerDown(hitObject);

  Press press;
  press.pointerId = pointerId;
  press.pressPosition = position;
  press.lastPosition = position;
  // The three searches start at the same hit but may end at different objects: a button can take
  // the down while a list above it takes the drag.
  press.downTarget = FindUp(hitObject, {PointerEventKind::Down});
  press.pressTarget = FindUp(hitObject, kPressKinds);
  press.dragTarget = FindUp(hitObject, kDragKinds);
  // Stored before the down is delivered, so IsPointerDown already holds inside the handler, and
  // switching the dispatcher off there drops this press as well.
  m_presses.push_back(press);
  Deliver(press.downTarget.Get(), PointerEventKind::Down, MakeEvent(press, position, Vec2(0.0f), hit ? &*hit : nullptr));
}

void PointerDispatcher::PointerMove(const Vec2& position, int pointerId) {
  Press* found = FindPress(pointerId);
  if (!found) return;  // no hover events: only pressed pointers matter
  const Vec2 delta = position - found->lastPosition;
  // Advances below the threshold too, so the first drag step's delta covers the latest move, not
  // the whole way from the press.
  found->lastPosition = position;
  // Distance is measured from the press position, so slow travel adds up: at threshold 10, a
  // pointer 6 pixels right and 8 up of the press starts the drag, the length being exactly 10.
  const bool starts = !found->dragging && found->dragTarget &&
                      glm::length(position - found->pressPosition) >= m_dragThreshold;
  if (!found->dragging && !starts) return;
  if (starts) found->dragging = true;
  const Press press = *found;  // handlers may switch the dispatcher off and clear the presses

  const std::optional<PointerHit> hit = GetWorld().Service<UiService>().Raycast(position);
  const PointerEventData e = MakeEvent(press, position, delta, hit ? &*hit : nullptr);
  if (starts) {
    Deliver(press.dragTarget.Get(), PointerEventKind::DragStart, e);
    // The move that starts the drag is also its first drag step, unless the start ended it.
    const Press* still = FindPress(pointerId);
    if (!still || !still->dragging) return;
  }
  Deliver(press.dragTarget.Get(), PointerEventKind::Drag, e);
}

void PointerDispatcher::PointerUp(const Vec2& position, int pointerId) {
  const Press* found = FindPress(pointerId);
  if (!found) return;
  // The release is taken out first, so switching the dispatcher off inside the drop (a drop
  // that ends the stage does) still lets this drag end normally rather than as a cancel.
  const Press press = *found;
  std::erase_if(m_presses, [&](const Press& p) { return p.pointerId == pointerId; });

  const std::optional<PointerHit> hit = GetWorld().Service<UiService>().Raycast(position);
  GameObject* hitObject = hit ? hit->object.Get() : nullptr;
  const PointerEventData e = MakeEvent(press, position, position - press.lastPosition, hit ? &*hit : nullptr);

  Deliver(press.downTarget.Get(), PointerEventKind::Up, e);
  if (press.dragging) {
    // The dragged object is not excluded from this search, so it can receive its own drop unless
    // its graphics let raycasts through.
    Deliver(FindUp(hitObject, {PointerEventKind::Drop}), PointerEventKind::Drop, e);
    Deliver(press.dragTarget.Get(), PointerEventKind::DragEnd, e);
    return;
  }
  GameObject* pressTarget = press.pressTarget.Get();
  // The release must lead to the same object as the press: going from one plain child of a button
  // to another still clicks, releasing over a neighbouring button does not.
  if (pressTarget && FindUp(hitObject, {PointerEventKind::Click}) == pressTarget) {
    Deliver(pressTarget, PointerEventKind::Click, e);
  }
}

void PointerDispatcher::CancelDrag(const Press& press) {
  // No raycast is made for a cancel: the hit fields keep their defaults and the position is the
  // last one recorded.
  const PointerEventData e = MakeEvent(press, press.lastPosition, Vec2(0.0f), nullptr);
  Deliver(press.dragTarget.Get(), PointerEventKind::Cancel, e);
}

}  // namespace platform::ui
