#pragma once
// WaitForAnimation: a routine wait that lasts while a layer stays in the state it was in when
// the wait began and that state has not finished one pass.

#include "platform/animation/Animator.h"
#include "platform/core/Ref.h"
#include "platform/routine/Waits.h"

namespace game {

class WaitForAnimation : public platform::PolledWait {
 public:
  WaitForAnimation() = default;
  /// Record the current state of `layerNo` (nothing when the animator is absent).
  WaitForAnimation(platform::Animator* animator, int layerNo);
  void Init(platform::Animator* animator, int layerNo, int hash);

  /// True while the recorded state is current and below normalized time 1.
  bool KeepWaiting() override;

  platform::Ref<platform::Animator> m_animator;
  int m_lastStateHash = 0;
  int m_layerNo = 0;
};

}  // namespace game
