/*
 * Wires the Retry button's click to the manager's Retry and then closes the failed layer.
 */
#include "screens/RetryButtonView.h"

#include "platform/ui/Button.h"
#include "stage/IngameManager.h"

namespace game {

void RetryButtonView::AddBtnListener() {
  if (platform::ui::Button* button = _retryButton.Get()) {
    button->OnClick().Subscribe([self = platform::Ref<RetryButtonView>(this)] {
      if (RetryButtonView* view = self.Get()) view->OnClickRetryButton();
    }).AddTo(*this);
  }
}

void RetryButtonView::OnClickRetryButton() {
  if (IngameManager* manager = IngameManager::Instance(GetWorld())) manager->Retry();
  // Runs whether or not a manager was found, so the click closes the layer in both cases.
  if (platform::GameObject* layer = _failedLayer.Get()) layer->SetActive(false);
}

}  // namespace game
