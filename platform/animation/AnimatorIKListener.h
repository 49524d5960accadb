#pragma once
// AnimatorIKListener: a component on the Animator's object that places hands, feet and head
// after the states are evaluated. It is called once per layer whose asset sets "ikPass",
// after root motion has been delivered.

namespace platform {

class Animator;

class AnimatorIKListener {
 public:
  virtual ~AnimatorIKListener() = default;
  virtual void OnAnimatorIK(Animator& animator, int layer) = 0;
};

}  // namespace platform
