#pragma once
// SharkLogic: play a clip on a simple clip player, wait a set time, then run the chain.

#include <string>

#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"
#include "stage/BaseLogic.h"

namespace platform {
class ClipPlayer;
}

namespace game {

class SharkLogic : public BaseLogic {
 public:
  platform::Ref<platform::ClipPlayer> _animation;
  std::string _animName;
  /// Seconds from starting the clip to running the after-logics.
  float _animDuration = 0.0f;

  void Execution() override;

 private:
  platform::Routine SharkRoutine();
};

}  // namespace game
