/*
 * Execution hands the animation to a BaseAnimator and returns; the callback later continues the
 * chain.
 */
#include "stage/AnimationLogic.h"

#include "screens/playback/BaseAnimator.h"
#include "platform/core/RequiredRef.h"

namespace game {

void AnimationLogic::Execution() {
  BaseAnimator* animator = platform::RequiredRef(*this, _animator, "AnimationLogic", "_animator");
  if (!animator) return;
  // Holds a Ref because this logic may be destroyed before the animation ends.
  animator->Play(_animStateName, [self = platform::Ref<AnimationLogic>(this)] {
    if (AnimationLogic* logic = self.Get()) logic->OnFinishedAnimation();
  });
}

void AnimationLogic::OnFinishedAnimation() { PerformAfterLogics(); }

}  // namespace game
