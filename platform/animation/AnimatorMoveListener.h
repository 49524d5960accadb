#pragma once
// AnimatorMoveListener: a component on the Animator's object that takes the root motion
// itself (a character turns it into rigid-body velocity). When one is present and enabled the
// Animator hands it every evaluation's motion and moves nothing; otherwise the Animator
// applies the motion to its Transform when ApplyRootMotion() is on.

namespace platform {

class Animator;

class AnimatorMoveListener {
 public:
  virtual ~AnimatorMoveListener() = default;
  /// Called after each evaluation (also when the motion is zero). Read
  /// animator.DeltaPosition() (world units) and animator.DeltaRotation(); the evaluation's
  /// delta time is animator.LastDeltaTime().
  virtual void OnAnimatorMove(Animator& animator) = 0;
};

}  // namespace platform
