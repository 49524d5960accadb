#pragma once
// PlayerMotionLogic: press one of the character's inputs on its behalf (crawl is the only one
// acted on), then continue at once with one logic.

#include "character/InputReference.h"
#include "platform/core/Ref.h"
#include "stage/BaseLogic.h"

namespace game {

class CharacterInputManager;

class PlayerMotionLogic : public BaseLogic {
 public:
  platform::Ref<CharacterInputManager> _inputManager;
  InputReference _motionReference = InputReference::Jump;
  /// Executed right after the press (optional); nothing waits for the motion.
  platform::Ref<BaseLogic> _afterAnimLogic;

  void Execution() override;
  /// Crawl presses the crawl input; other references only continue the chain.
  void PlayMotion(InputReference reference);
};

}  // namespace game
