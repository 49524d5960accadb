#pragma once
// PlayerLogic: walk the character along a path, then set and clear a flag.

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"
#include "stage/BaseLogic.h"

namespace game {

class PlayerController;

class PlayerLogic : public BaseLogic {
 public:
  platform::Ref<PlayerController> _playerController;
  /// World points walked through in order.
  std::vector<platform::Vec3> _autoMoveList;
  /// Set when the last point has been reached, -1 for none.
  int OnFlag = -1;
  /// Cleared after that, -1 for none.
  int OffFlag = -1;

  /// Start the walk; the flags change once the character is at the last point.
  void Execution() override;

 private:
  platform::Routine WalkRoutine();
  void UpdateFlags();
};

}  // namespace game
