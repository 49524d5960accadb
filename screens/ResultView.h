#pragma once
// ResultView: the clear layer's Next button: advance the stage, hide the layer.

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform::ui {
class Button;
}

namespace game {

class ResultView : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> _resultLayer;
  platform::Ref<platform::ui::Button> _nextButton;

  void AddBtnListener();
  void OnClickNextButton();

 protected:
  void Start() override { AddBtnListener(); }
};

}  // namespace game
