#include "screens/playback/AnimationSetBool.h"

#include "platform/animation/Animator.h"

namespace game {

void AnimationSetBool::OnStateEnter(platform::Animator& animator, const platform::AnimatorStateInfo&, int) {
  animator.SetBool(m_boolName, false);
}

}  // namespace game
