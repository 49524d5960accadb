#pragma once
// AnimationEventListener: a component on the same object as an Animator or ClipPlayer that
// receives the clips' events by name (footsteps, "grab" moments, sounds).

#include "platform/animation/AnimationClip.h"

namespace platform {

class AnimationEventListener {
 public:
  virtual ~AnimationEventListener() = default;
  /// Called once per event crossed, after the states of the evaluation were updated.
  virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

}  // namespace platform
