#pragma once
// MoveLogic: move an object from a start point to an end point with a tween, optionally over
// and over. Each pass starts a parallel logic, puts the object at its start, tweens it to the
// end and then runs the after logic.

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"
#include "platform/tween/TweenHandle.h"
#include "stage/BaseLogic.h"

namespace game {

class MoveLogic : public BaseLogic {
 public:
  platform::Ref<platform::GameObject> _object;
  /// Local position each pass starts from.
  platform::Vec3 _startPosition{0.0f};
  /// World position each pass tweens to.
  platform::Vec3 _endPosition{0.0f};
  /// Seconds of one pass.
  float _duration = 1.0f;
  /// Start moving when first enabled, without being executed.
  bool _isLaunchStart = false;
  /// Start the next pass when one ends, for ever.
  bool _isLoop = false;
  /// Executed at the start of every pass (optional).
  platform::Ref<BaseLogic> _parallelLogic;
  /// Executed at the end of every pass (optional).
  platform::Ref<BaseLogic> _afterLogic;

  /// Start the move routine; a call while one runs starts a second one alongside.
  void Execution() override;

 protected:
  void Start() override;

 private:
  platform::Routine MoveRoutine();
  void StartParallelLogic();
  /// Put the object at its start and start the tween to the end (an empty handle without one).
  platform::TweenHandle StartPass();
  void PerformAfterLogic();
};

}  // namespace game
