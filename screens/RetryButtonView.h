#pragma once
// RetryButtonView: the game-over layer's Retry button: restart the stage, hide the layer.

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform::ui {
class Button;
}

namespace game {

class RetryButtonView : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> _failedLayer;
  platform::Ref<platform::ui::Button> _retryButton;

  void AddBtnListener();
  void OnClickRetryButton();

 protected:
  void Start() override { AddBtnListener(); }
};

}  // namespace game
