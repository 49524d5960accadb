/*
 * Listens for added items and passes each non-null one to the popup; without a manager at Bind,
 * nothing is subscribed.
 */
#include "screens/PopupPresenter.h"

#include "stage/IngameManager.h"
#include "stage/ItemObject.h"
#include "stage/ItemPopup.h"

namespace game {

void PopupPresenter::Bind() {
  IngameManager* manager = IngameManager::Instance(GetWorld());
  if (!manager) return;
  m_subscription = manager->OnAddItem().Subscribe([this](ItemObject* const& item) {
    if (item) ShowItemPopup(*item);
  });
}

void PopupPresenter::ShowItemPopup(ItemObject& item) {
  ItemPopup* popup = _itemPopup.Get();
  if (!popup) return;
  // The popup's object is activated before Show runs on it.
  popup->GetGameObject().SetActive(true);
  popup->Show(item);
}

}  // namespace game
