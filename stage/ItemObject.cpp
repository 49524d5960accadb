/*
 * Collects the item on a tap: Start ties TouchEvent to GetItem, which offers the item to the
 * manager and applies the item's effects only once a slot has taken it. Start also stores the
 * follower's position for ResetFolloserPosition.
 */
#include "stage/ItemObject.h"

#include "stage/IngameManager.h"

namespace game {

void ItemObject::Awake() {
  BaseObject::Awake();
  IsDragging.SetValue(false);
}

void ItemObject::Start() {
  TouchEvent = [this] { GetItem(); };
  if (platform::Transform* follower = DragFollower()) FollowerInitPosition = follower->Position();
}

void ItemObject::GetItem() {
  if (PreFlagNum != -1) return;
  IngameManager* manager = IngameManager::Instance(GetWorld());
  // With a full bar AddItem returns false, so the item stays visible and no flag changes.
  if (!manager || !manager->AddItem(*this)) return;
  GetGameObject().SetActive(false);
  for (const auto& ref : HideObjectsOnGet) {
    if (platform::GameObject* go = ref.Get()) go->SetActive(false);
  }
  if (OnFlagNum != -1) manager->SetFlag(OnFlagNum);
  if (OffFlagNum != -1) manager->ClearFlag(OffFlagNum);
  if (platform::GameObject* go = ShowObject.Get()) go->SetActive(true);
  // Comes after ShowObject, so an object named in both ends up hidden.
  if (platform::GameObject* go = DeleteObject.Get()) go->SetActive(false);
}

void ItemObject::ResetFolloserPosition() {
  if (platform::Transform* follower = DragFollower()) follower->SetPosition(FollowerInitPosition);
}

void ItemObject::ReleaseDrag() {
  if (OnDragReleased) OnDragReleased();
}

}  // namespace game
