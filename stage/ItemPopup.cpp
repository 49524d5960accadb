/*
 * Fills the popup with an item's icon and closes it on a button press. Show does not activate the
 * popup's own object; closing deactivates it from the animation's callback.
 */
#include "stage/ItemPopup.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "screens/playback/BaseAnimator.h"
#include "stage/ItemObject.h"

namespace game {

void ItemPopup::Start() {
  platform::ui::Button* button = _button.Get();
  // A second subscription would run the close twice for one click.
  if (!button || m_listening) return;
  m_listening = true;
  button->OnClick().Subscribe([self = platform::Ref<ItemPopup>(this)] {
    if (ItemPopup* popup = self.Get()) popup->OnClickCloseButton();
  }).AddTo(*this);
}

void ItemPopup::Show(ItemObject& item) {
  if (platform::ui::Image* image = _itemImage.Get()) image->SetSprite(item.GetItemIcon());
  if (platform::GameObject* block = _tapBlock.Get()) block->SetActive(true);
}

void ItemPopup::OnClickCloseButton() {
  if (BaseAnimator* animator = _animator.Get()) {
    // The callback can arrive after the popup is gone, so it holds a Ref and checks it.
    animator->Play(kCloseState, [self = platform::Ref<ItemPopup>(this)] {
      if (ItemPopup* popup = self.Get()) popup->GetGameObject().SetActive(false);
    });
  }
  // Lifted at once, without waiting for the closing animation.
  if (platform::GameObject* block = _tapBlock.Get()) block->SetActive(false);
}

}  // namespace game
