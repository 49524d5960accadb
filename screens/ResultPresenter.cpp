/*
 * Subscribes to the game status and activates the matching layer. It never deactivates one;
 * ResultView and RetryButtonView hide their layers on click.
 */
#include "screens/ResultPresenter.h"

namespace game {

void ResultPresenter::Bind() {
  IngameManager* manager = IngameManager::Instance(GetWorld());
  if (!manager) return;
  m_subscription = manager->Status.Subscribe([this](const IngameManager::GameStatus& s) { ShowResult(s); });
}

void ResultPresenter::ShowResult(IngameManager::GameStatus status) {
  // Any status other than these two falls through without effect.
  if (status == IngameManager::GameStatus::GAMEOVER) {
    if (platform::GameObject* go = _gameoverObj.Get()) go->SetActive(true);
  } else if (status == IngameManager::GameStatus::CLEAR) {
    if (platform::GameObject* go = _clearObj.Get()) go->SetActive(true);
  }
}

}  // namespace game
