/*
 * Wires the Next button's click to advancing the stage and then closing the result layer.
 */
#include "screens/ResultView.h"

#include "platform/ui/Button.h"
#include "stage/IngameManager.h"

namespace game {

void ResultView::AddBtnListener() {
  if (platform::ui::Button* button = _nextButton.Get()) {
    button->OnClick().Subscribe([self = platform::Ref<ResultView>(this)] {
      if (ResultView* view = self.Get()) view->OnClickNextButton();
    }).AddTo(*this);
  }
}

void ResultView::OnClickNextButton() {
  if (IngameManager* manager = IngameManager::Instance(GetWorld())) manager->ProceedStageId();
  // The layer is hidden even when there is no manager to advance.
  if (platform::GameObject* layer = _resultLayer.Get()) layer->SetActive(false);
}

}  // namespace game
