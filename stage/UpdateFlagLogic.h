#pragma once
// UpdateFlagLogic: set one flag and clear another. Each change notifies the flag events at
// once; a flag already in the wanted state changes nothing and notifies nobody.

#include "stage/BaseLogic.h"

namespace game {

class UpdateFlagLogic : public BaseLogic {
 public:
  /// Flag to set, -1 for none.
  int OnFlag = -1;
  /// Flag to clear, -1 for none.
  int OffFlag = -1;

  /// Set OnFlag, then clear OffFlag. The after-logics are not used.
  void Execution() override;
};

}  // namespace game
