#pragma once
// objScore: a score object lying on the arena's field. A creature's mouth (a trigger child
// tagged "score") takes it: the creature scores by the object's level, and the object drops out
// of play, to come back where it started 93 seconds later.

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/physics/TriggerListener.h"
#include "platform/routine/Routine.h"

namespace game {

class objScore : public platform::Behaviour, public platform::TriggerListener {
 public:
  /// Seconds after being eaten until the object freezes where it is, then until it is back.
  static constexpr double kFreezeDelay = 3.0;
  static constexpr double kRespawnDelay = 90.0;

  /// The object's level: creatures of at least this level may eat it.
  int objLevel = 0;
  /// World position and orientation angles (degrees) when first enabled: where it comes back.
  platform::Vec3 pos{0.0f};
  platform::Vec3 rot{0.0f};

  void OnTriggerEnter(platform::Collider& other) override;

 protected:
  void Start() override;

 private:
  platform::Routine Respawn();
};

}  // namespace game
