#pragma once
// ItemPopup: the pop-up that shows the icon of an item just collected.

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform::ui {
class Button;
class Image;
}  // namespace platform::ui

namespace game {

class BaseAnimator;
class ItemObject;

class ItemPopup : public platform::Behaviour {
 public:
  /// Name of the closing state played on `_animator`.
  static constexpr const char* kCloseState = "PopupClose";

  platform::Ref<BaseAnimator> _animator;
  platform::Ref<platform::ui::Image> _itemImage;
  platform::Ref<platform::ui::Button> _button;
  /// Shown while the popup is open, to catch taps meant for the stage.
  platform::Ref<platform::GameObject> _tapBlock;

  void Show(ItemObject& item);
  void OnClickCloseButton();

 protected:
  void Start() override;

 private:
  bool m_listening = false;
};

}  // namespace game
