/*
 * Forwards a crawl request to the input manager and runs the follow-up logic in the same call.
 */
#include "stage/PlayerMotionLogic.h"

#include "character/CharacterInputManager.h"
#include "platform/core/RequiredRef.h"

namespace game {

void PlayerMotionLogic::Execution() { PlayMotion(_motionReference); }

void PlayerMotionLogic::PlayMotion(InputReference reference) {
  if (reference == InputReference::Crawl) {
    if (CharacterInputManager* manager = platform::RequiredRef(*this, _inputManager, "PlayerMotionLogic", "_inputManager")) {
      manager->AutoCrawl();
    }
  }
  // Outside the crawl test, so a missing manager does not stop the chain.
  if (BaseLogic* after = _afterAnimLogic.Get()) Run(*after);
}

}  // namespace game
