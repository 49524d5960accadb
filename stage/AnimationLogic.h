#pragma once
// AnimationLogic: play a named state on an animator and continue the chain once it has finished.

#include <string>

#include "platform/core/Ref.h"
#include "stage/BaseLogic.h"

namespace game {

class BaseAnimator;

class AnimationLogic : public BaseLogic {
 public:
  platform::Ref<BaseAnimator> _animator;
  std::string _animStateName;

  /// Play `_animStateName`; the after-logics follow when it has finished (at once when the
  /// animator's object is switched off).
  void Execution() override;
  /// What the animation's end does: perform the after-logics.
  void OnFinishedAnimation();
};

}  // namespace game
