/*
 * Switches the bar's slot objects on and off and leaves their content to DragObject; Slot turns a
 * bad index or an empty reference into null, on which Add and Remove do nothing.
 */
#include "stage/ItemList.h"

#include "platform/core/GameObject.h"
#include "stage/DragObject.h"

namespace game {

DragObject* ItemList::Slot(int index) const {
  if (index < 0 || index >= static_cast<int>(_items.size())) return nullptr;
  return _items[static_cast<size_t>(index)].Get();
}

// Only deactivates the objects; unlike Remove, it does not call InitForRemove.
void ItemList::Init() {
  for (const auto& ref : _items) {
    if (DragObject* slot = ref.Get()) slot->GetGameObject().SetActive(false);
  }
}

void ItemList::Add(int index, ItemObject& itemObject) {
  DragObject* slot = Slot(index);
  if (!slot) return;
  slot->GetGameObject().SetActive(true);
  slot->Init(itemObject);
}

void ItemList::Remove(int index) {
  DragObject* slot = Slot(index);
  if (!slot) return;
  slot->GetGameObject().SetActive(false);
  slot->InitForRemove();
}

}  // namespace game
