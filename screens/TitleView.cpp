/*
 * Shows the start layer on each stage number received and hides it when the start button is
 * clicked.
 */
#include "screens/TitleView.h"

#include "platform/ui/Button.h"
#include "stage/IngameManager.h"

namespace game {

void TitleView::Start() {
  AddBtnListener();
  if (IngameManager* manager = IngameManager::Instance(GetWorld())) {
    // The number itself is ignored; any delivery reopens the layer.
    m_subscription = manager->CurrentStageId().Subscribe([this](const int32_t&) {
      if (platform::GameObject* layer = _layer.Get()) layer->SetActive(true);
    });
  }
}

void TitleView::AddBtnListener() {
  if (platform::ui::Button* button = _startButton.Get()) {
    // The handler holds a Ref and checks it, so a click after the view is gone does nothing.
    button->OnClick().Subscribe([self = platform::Ref<TitleView>(this)] {
      if (TitleView* view = self.Get()) view->OnClickStartButton();
    }).AddTo(*this);
  }
}

void TitleView::OnClickStartButton() {
  if (platform::GameObject* layer = _layer.Get()) layer->SetActive(false);
}

}  // namespace game
