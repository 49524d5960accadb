#pragma once
// ArenaButton: wires a button of the arena's scenes to what it does: the start scene's start
// button to gameManageMain.btnStart, the game-over panel's buttons to gameManage.btnRestart and
// btnMain. Put it beside the Button; name the manager the call goes to.

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace game {

class gameManage;
class gameManageMain;

class ArenaButton : public platform::Behaviour {
 public:
  enum class Call { btnStart, btnRestart, btnMain };

  Call call = Call::btnStart;
  /// For btnRestart and btnMain.
  platform::Ref<gameManage> manage;
  /// For btnStart.
  platform::Ref<gameManageMain> manageMain;

  /// What a click does.
  void Invoke();

 protected:
  void Start() override;
};

}  // namespace game
