/*
 * Plays a clip and runs the inherited after-logics once a timer of _animDuration seconds has
 * fired.
 */
#include "stage/SharkLogic.h"

#include <memory>

#include "platform/animation/ClipPlayer.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/routine/Waits.h"
#include "platform/rx/FrameStreams.h"
#include "platform/core/RequiredRef.h"

namespace game {

void SharkLogic::Execution() { platform::StartRoutine(*this, SharkRoutine()); }

platform::Routine SharkLogic::SharkRoutine() {
  platform::ClipPlayer* player = platform::RequiredRef(*this, _animation, "SharkLogic", "_animation");
  if (!player) co_return;
  player->Play(_animName);
  // Shared ownership: the timer's handler and the wait's condition each hold the flag, so neither
  // depends on the other's lifetime.
  auto fired = std::make_shared<bool>(false);
  platform::Subscription timer =
      platform::Timer(GetWorld(), _animDuration).Subscribe([fired](const platform::Unit&) { *fired = true; });
  // A named wait: GCC 12 destroys a capturing lambda written inside the co_await twice.
  platform::WaitUntil timerFired{[fired] { return *fired; }};
  co_await std::move(timerFired);
  // The base version runs _afterLogics; calling it earlier would not wait for the timer.
  BaseLogic::Execution();
}

}  // namespace game
