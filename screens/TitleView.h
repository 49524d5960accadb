#pragma once
// TitleView: the start layer. Shown for every stage number delivered; Start hides it.

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/rx/Subscription.h"

namespace platform::ui {
class Button;
}

namespace game {

class TitleView : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> _layer;
  platform::Ref<platform::ui::Button> _startButton;

  void AddBtnListener();
  void OnClickStartButton();

 protected:
  void Start() override;

 private:
  platform::Subscription m_subscription;
};

}  // namespace game
