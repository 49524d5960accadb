#pragma once
// LionLogic: play a pose on a lion and continue with one logic when the lion calls back
// (Idle and Attack call back; the other poses never do, and the chain stops there).

#include "platform/core/Ref.h"
#include "stage/BaseLogic.h"
#include "stage/Lion.h"

namespace game {

class LionLogic : public BaseLogic {
 public:
  platform::Ref<Lion> _lion;
  Lion::AnimType _animType = Lion::AnimType::Idle;
  /// Executed when the lion calls back (optional).
  platform::Ref<BaseLogic> _afterAnimLogic;

  void Execution() override;
};

}  // namespace game
