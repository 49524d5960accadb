/*
 * Lets a stage object react to taps and item drops as its list of entries dictates. Start links
 * one handler per entry into TouchEvent and DropEvent; each handler checks its entry's conditions,
 * switches objects, runs the "before" logic and passes on to AfterTouchEvent or AfterDropEvent for
 * flags, items and the "after" logic. The entries share CanTouch, which is closed while one is
 * handled and must be open again on the way out, or later entries would ignore the same tap.
 */
#include "stage/StaticObjects.h"

#include "platform/core/World.h"
#include "stage/BaseLogic.h"
#include "stage/DragObject.h"
#include "stage/IngameManager.h"
#include "stage/ItemObject.h"

namespace game {

namespace {
// An unset or vanished reference is skipped, which makes the object fields optional.
void Show(const platform::Ref<platform::GameObject>& object, bool visible) {
  if (platform::GameObject* go = object.Get()) go->SetActive(visible);
}
void Run(const platform::Ref<BaseLogic>& logic) {
  if (BaseLogic* l = logic.Get()) BaseLogic::Run(*l);
}
void Collect(const platform::Ref<ItemObject>& item) {
  if (ItemObject* i = item.Get()) i->GetItem();
}
}  // namespace

void StaticObjects::SetActiveObjects(const std::vector<platform::Ref<platform::GameObject>>& objects,
                                     bool isActive) {
  for (const auto& ref : objects) Show(ref, isActive);
}

void StaticObjects::Start() {
  // Alpha 0 hides the image without deactivating it.
  if (platform::ui::Image* area = _touchAreaImage.Get()) area->SetColor({1, 1, 1, 0});
  // Chain one handler per entry, in entry order, after whatever was there.
  for (size_t i = 0; i < Objects.size(); ++i) {
    auto previousTap = TouchEvent;
    // Each handler calls a copy of the previous one first, so entries A and B run as A, then B.
    // IsAlive is tested afterwards because A may have destroyed this object.
    TouchEvent = [this, previousTap, i] {
      if (previousTap) previousTap();
      if (IsAlive()) OnTap(i);
    };
    auto previousDrop = DropEvent;
    DropEvent = [this, previousDrop, i](const platform::ui::PointerEventData& e) {
      if (previousDrop) previousDrop(e);
      if (IsAlive()) OnDrop(i, e);
    };
  }
}

bool StaticObjects::FlagConditionsHold(const Object& entry, const IngameManager& manager) const {
  // -1 means no condition. With PreFlagNum 3 and PreInversionFlagNum 5, flag 3 must be set and
  // flag 5 clear.
  if (entry.PreFlagNum != -1 && !manager.IsFlagSet(entry.PreFlagNum)) return false;
  if (entry.PreInversionFlagNum != -1 && manager.IsFlagSet(entry.PreInversionFlagNum)) return false;
  return true;
}

void StaticObjects::OnTap(size_t index) {
  if (index >= Objects.size()) return;
  Object& entry = Objects[index];
  if (!entry.IsTouchEvent || !CanTouch) return;
  CanTouch = false;
  IngameManager* manager = IngameManager::Instance(GetWorld());
  if (!manager || !FlagConditionsHold(entry, *manager)) {
    CanTouch = true;
    return;
  }
  Show(entry.OnObject, true);
  Show(entry.OffObject, false);
  // Hiding comes before showing, so an object in both lists ends up visible.
  SetActiveObjects(entry.OffObjects, false);
  SetActiveObjects(entry.OnObjects, true);
  Run(entry.BeforeTouchExecutionLogic);
  AfterTouchEvent(entry);
}

void StaticObjects::AfterTouchEvent(Object& entry) {
  entry.TouchCount += 1;
  // A TouchCountMax of 0 lets the first tap through, since 1 <= 0 is false; with 2, the first two
  // taps stop here.
  if (entry.TouchCount <= entry.TouchCountMax) {
    CanTouch = true;
    return;
  }
  IngameManager* manager = IngameManager::Instance(GetWorld());
  Show(entry.AfterAniObj, true);
  if (manager && entry.OnTouchFlagNum != -1) manager->SetFlag(entry.OnTouchFlagNum);
  if (manager && entry.DeleteFlagNum != -1) manager->ClearFlag(entry.DeleteFlagNum);
  Collect(entry.TouchItemObject);
  Run(entry.AfterTouchExecutionLogic);
  Show(entry.InstantiateObject, true);
  // Also set by taps, so a completed tap blocks later drops on an entry with IsDragedOnlyOne.
  entry.IsAction = true;
  CanTouch = true;
  if (entry.IsDestroy) GetWorld().Destroy(GetGameObject());
}

void StaticObjects::OnDrop(size_t index, const platform::ui::PointerEventData& e) {
  if (index >= Objects.size()) return;
  Object& entry = Objects[index];
  CanTouch = false;
  // Read the slot afresh: an earlier entry of this same drop may have emptied it.
  platform::GameObject* dragged = e.dragObject.Get();
  DragObject* slot = dragged ? dragged->GetComponent<DragObject>() : nullptr;
  ItemObject* item = slot ? slot->Item.Get() : nullptr;
  IngameManager* manager = IngameManager::Instance(GetWorld());
  // The null tests come first because the later ones dereference item and manager.
  if (!item || !manager || !FlagConditionsHold(entry, *manager) ||
      (entry.IsDragedOnlyOne && entry.IsAction) || item->Id() != entry.UnlockedItemId) {
    CanTouch = true;
    return;
  }
  // Takes the slot's Id, not the item's.
  if (entry.IsRemoveItem) manager->RemoveItem(slot->Id);
  Show(entry.DragedOnObject, true);
  Show(entry.DragedOffObject, false);
  SetActiveObjects(entry.OffObjects, false);
  SetActiveObjects(entry.OnObjects, true);
  Run(entry.BeforeDropExecutionLogic);
  AfterDropEvent(entry);
}

void StaticObjects::AfterDropEvent(Object& entry) {
  IngameManager* manager = IngameManager::Instance(GetWorld());
  Show(entry.AfterAniObj, true);
  if (manager && entry.OnDropFlagNum != -1) manager->SetFlag(entry.OnDropFlagNum);
  if (manager && entry.DeleteFlagNum != -1) manager->ClearFlag(entry.DeleteFlagNum);
  Collect(entry.DropItemObject);
  Run(entry.AfterDropExecutionLogic);
  Show(entry.InstantiateObject, true);
  entry.IsAction = true;
  CanTouch = true;
  SetActiveObjects(entry.AfterDropOffObjects, false);
  // Last, after the entry's other effects; handlers still to come see IsAlive fail.
  if (entry.IsDestroy) GetWorld().Destroy(GetGameObject());
}

}  // namespace game
