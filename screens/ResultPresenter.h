#pragma once
// ResultPresenter: opens the clear or the game-over layer when the game status says so.

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/rx/Subscription.h"
#include "stage/IngameManager.h"

namespace game {

class ResultPresenter : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> _clearObj;
  platform::Ref<platform::GameObject> _gameoverObj;

  void Bind();
  /// GAMEOVER shows the game-over layer, CLEAR the clear layer; PLAY hides nothing.
  void ShowResult(IngameManager::GameStatus status);

 protected:
  void Start() override { Bind(); }

 private:
  platform::Subscription m_subscription;
};

}  // namespace game
