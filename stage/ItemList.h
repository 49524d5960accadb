#pragma once
// ItemList: the on-screen item bar, the view of the stage state's four slots.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace game {

class DragObject;
class ItemObject;

class ItemList : public platform::Behaviour {
 public:
  /// The four bar slots; index = slot index.
  std::vector<platform::Ref<DragObject>> _items;

  /// Hide every slot.
  void Init();
  /// Show slot `index` holding `itemObject`.
  void Add(int index, ItemObject& itemObject);
  /// Hide slot `index` and let it forget its item.
  void Remove(int index);

 private:
  DragObject* Slot(int index) const;
};

}  // namespace game
