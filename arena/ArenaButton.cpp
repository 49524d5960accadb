/*
 * Turns clicks on a neighbouring Button into calls on a manager: Start subscribes, and Invoke
 * picks the manager by `call` at each click.
 */
#include "arena/ArenaButton.h"

#include "arena/gameManage.h"
#include "arena/gameManageMain.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"

namespace game {

void ArenaButton::Start() {
  auto* button = GetGameObject().GetComponent<platform::ui::Button>();
  if (!button) {
    GetWorld().GetLog().Error("ArenaButton on '" + GetGameObject().Name() + "' has no Button beside it");
    return;
  }
  // Captures a Ref and tests it at each click, so a null one makes the click do nothing.
  button->OnClick().Subscribe([self = platform::Ref<ArenaButton>(this)] {
    if (ArenaButton* b = self.Get()) b->Invoke();
  }).AddTo(*this);
}

void ArenaButton::Invoke() {
  switch (call) {
    case Call::btnStart:
      // Returning ends the call here; a null manager breaks out to the error below.
      if (gameManageMain* m = manageMain.Get()) return m->btnStart();
      break;
    case Call::btnRestart:
      if (gameManage* m = manage.Get()) return m->btnRestart();
      break;
    case Call::btnMain:
      if (gameManage* m = manage.Get()) return m->btnMain();
      break;
  }
  GetWorld().GetLog().Error("ArenaButton on '" + GetGameObject().Name() + "' has no manager to call");
}

}  // namespace game
