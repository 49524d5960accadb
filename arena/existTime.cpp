/*
 * Starts a single routine that waits eTime seconds and then destroys the object it sits on.
 */
#include "arena/existTime.h"

#include "platform/core/World.h"
#include "platform/routine/RoutineScheduler.h"

namespace game {

void existTime::Start() { platform::StartRoutine(*this, DestroyLater(eTime)); }

platform::Routine existTime::DestroyLater(double seconds) {
  co_await platform::WaitSeconds{seconds};
  GetWorld().Destroy(GetGameObject());
}

}  // namespace game
