#include "stage/MoveLogic.h"

#include "platform/routine/RoutineScheduler.h"
#include "platform/tween/Tweens.h"
#include "platform/core/RequiredRef.h"

namespace game {

void MoveLogic::Start() {
  if (_isLaunchStart) platform::StartRoutine(*this, MoveRoutine());
}

void MoveLogic::Execution() { platform::StartRoutine(*this, MoveRoutine()); }

platform::Routine MoveLogic::MoveRoutine() {
  do {
    StartParallelLogic();
    platform::TweenHandle tween = StartPass();
    co_await tween;
    // A tween killed on the way (this logic switched off, or the object gone) ends the move:
    // the object never reached the end, so nothing that follows the end may run.
    if (!tween.IsCompleted()) co_return;
    PerformAfterLogic();
  } while (_isLoop);
}

void MoveLogic::StartParallelLogic() {
  if (BaseLogic* logic = _parallelLogic.Get()) Run(*logic);
}

platform::TweenHandle MoveLogic::StartPass() {
  platform::GameObject* object = platform::RequiredRef(*this, _object, "MoveLogic", "_object");
  if (!object) return {};
  object->GetTransform().SetLocalPosition(_startPosition);
  platform::TweenOptions options;
  options.link = GetGameObject();  // the move stops with this logic
  // An object that starts hidden (shown later by the chain) still moves, and the chain goes on.
  options.whileInactive = true;
  return platform::MovePosition(*object, _endPosition, _duration, std::move(options));
}

void MoveLogic::PerformAfterLogic() {
  if (BaseLogic* logic = _afterLogic.Get()) Run(*logic);
}

}  // namespace game
