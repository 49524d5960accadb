#pragma once
// PopupPresenter: opens the item popup whenever an item enters the bar.

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/rx/Subscription.h"

namespace game {

class ItemObject;
class ItemPopup;

class PopupPresenter : public platform::Behaviour {
 public:
  platform::Ref<ItemPopup> _itemPopup;

  void Bind();
  void ShowItemPopup(ItemObject& item);

 protected:
  void Start() override { Bind(); }

 private:
  platform::Subscription m_subscription;
};

}  // namespace game
