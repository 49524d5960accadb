#pragma once
// existTime: an object with a limited life (effects): it destroys itself eTime seconds of game
// time after it is first enabled.

#include "platform/core/Behaviour.h"
#include "platform/routine/Routine.h"

namespace game {

class existTime : public platform::Behaviour {
 public:
  /// Seconds of scaled game time the object lives after it is first enabled.
  float eTime = 2.0f;

 protected:
  void Start() override;

 private:
  platform::Routine DestroyLater(double seconds);
};

}  // namespace game
