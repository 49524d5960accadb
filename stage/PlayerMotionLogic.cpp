#include "stage/PlayerMotionLogic.h"

#include "character/CharacterInputManager.h"
#include "stage/RequiredRef.h"

namespace game {

void PlayerMotionLogic::Execution() { PlayMotion(_motionReference); }

void PlayerMotionLogic::PlayMotion(InputReference reference) {
  if (reference == InputReference::Crawl) {
    if (CharacterInputManager* manager = RequiredRef(*this, _inputManager, "PlayerMotionLogic", "_inputManager")) {
      manager->AutoCrawl();
    }
  }
  if (BaseLogic* after = _afterAnimLogic.Get()) Run(*after);
}

}  // namespace game
