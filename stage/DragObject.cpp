/*
 * Lets an item slot be dragged by means of a temporary copy of its picture. Start subscribes to
 * the pointer events and Init ties the slot to an item. A drag start then hides the slot's image
 * and creates the copy, dragging moves the copy and the item's follower, and ReturnObject destroys
 * the copy at the end. DraggingObject tells whether a copy exists, and m_undimmedColor keeps the
 * slot's original colour until RestoreColor puts it back.
 */
#include "stage/DragObject.h"

#include "platform/core/World.h"
#include "platform/rx/Subscription.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventSource.h"
#include "platform/ui/RectTransform.h"

namespace game {

platform::ui::Image* DragObject::SlotImage() const {
  return GetGameObject().GetComponent<platform::ui::Image>();
}

void DragObject::Start() {
  CanvasTran = GetTransform().Parent();
  // Subscribing a second time would handle each event twice.
  if (m_subscribed) return;
  m_subscribed = true;
  auto& source = platform::ui::PointerEventSource::Of(GetGameObject());
  source.OnDragStart()
      .Subscribe([this](const platform::ui::PointerEventData& e) { OnDragStart(e); })
      .AddTo(GetGameObject());
  source.OnDrag()
      .Subscribe([this](const platform::ui::PointerEventData& e) { OnDrag(e); })
      .AddTo(GetGameObject());
  source.OnDragEnd()
      .Subscribe([this](const platform::ui::PointerEventData&) { OnDragEnd(); })
      .AddTo(GetGameObject());
  source.OnCancel()
      .Subscribe([this](const platform::ui::PointerEventData&) { ReturnObject(); })
      .AddTo(GetGameObject());
}

void DragObject::Init(ItemObject& item) {
  // Setting the same item again keeps the slot dimmed; a different item starts with the original
  // colour.
  if (Item.Get() != &item) RestoreColor();
  Item = &item;
  if (platform::ui::Image* image = SlotImage()) image->SetSprite(item.GetItemIcon());
  // The item may outlive this slot, so the callback checks a Ref.
  item.OnDragReleased = [self = platform::Ref<DragObject>(this)] {
    if (DragObject* slot = self.Get()) slot->ReturnObject();
  };
}

void DragObject::InitForRemove() {
  // Done first, so that removing an item in mid-drag leaves no copy behind.
  ReturnObject();
  if (Item.Get()) RestoreColor();
  Item = nullptr;
  if (platform::ui::Image* image = SlotImage()) image->SetSprite({});
}

void DragObject::ReturnObject() {
  platform::GameObject* copy = DraggingObject.Get();
  // Drag end, cancel, the item's release and removal all lead here, so a repeated call must do
  // nothing.
  if (!copy) return;
  GetWorld().Destroy(*copy);
  DraggingObject = nullptr;
  if (platform::ui::Image* image = SlotImage()) image->SetEnabled(true);
}

void DragObject::CreateDragObject() {
  platform::ui::Image* slotImage = SlotImage();
  if (slotImage) slotImage->SetEnabled(false);
  platform::Transform* parent = CanvasTran.Get();
  platform::GameObject& copy = GetWorld().CreateObject("Dragging Object", parent);
  copy.SetLayer(GetGameObject().Layer());
  copy.GetTransform().SetAsLastSibling();
  copy.GetTransform().SetLocalScale(platform::Vec3(1.0f));
  // The copy lies under the pointer and would otherwise catch the drop meant for the object
  // beneath it.
  copy.AddComponent<platform::ui::CanvasGroup>().SetBlocksRaycasts(false);
  auto& rect = platform::ui::RectTransform::Of(copy);
  auto& image = copy.AddComponent<platform::ui::Image>();
  if (slotImage) {
    rect.SetSize(platform::ui::RectTransform::Of(GetGameObject()).Size());
    image.SetSprite(slotImage->GetSprite());
    image.SetColor(slotImage->GetColor());
    image.SetMaterial(slotImage->Material());
    // Stored on the first drag; on a later one the slot is already dimmed, and saving that colour
    // would lose the original.
    if (!m_undimmedColor) m_undimmedColor = slotImage->GetColor();
    slotImage->SetColor(kDimmed);
  }
  DraggingObject = &copy;
}

void DragObject::RestoreColor() {
  if (!m_undimmedColor) return;
  if (platform::ui::Image* image = SlotImage()) image->SetColor(*m_undimmedColor);
  m_undimmedColor.reset();
}

void DragObject::MoveCopyTo(const platform::Vec2& screenPosition) {
  if (platform::GameObject* copy = DraggingObject.Get()) {
    // The pointer gives x and y, so the copy keeps its own depth.
    const float z = copy->GetTransform().Position().z;
    copy->GetTransform().SetPosition({screenPosition.x, screenPosition.y, z});
  }
}

void DragObject::OnDragStart(const platform::ui::PointerEventData& e) {
  ItemObject* item = Item.Get();
  if (!item) return;
  CreateDragObject();
  MoveCopyTo(e.position);
  item->IsDragging.SetValue(true);
}

void DragObject::OnDrag(const platform::ui::PointerEventData& e) {
  platform::GameObject* copy = DraggingObject.Get();
  if (!copy) return;
  MoveCopyTo(e.position);
  ItemObject* item = Item.Get();
  if (!item) return;
  item->PointerPosition = {e.position.x, e.position.y, 0.0f};
  if (platform::Transform* follower = item->DragFollower()) {
    follower->SetPosition(copy->GetTransform().Position() + item->AdjustPosition);
  }
}

void DragObject::OnDragEnd() {
  ReturnObject();
  ItemObject* item = Item.Get();
  if (!item) return;
  if (item->DragFollower()) item->ResetFolloserPosition();
  // Changed last, so that code reacting to the flag finds the copy gone and the follower reset.
  item->IsDragging.SetValue(false);
}

}  // namespace game
