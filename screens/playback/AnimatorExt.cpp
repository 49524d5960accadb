/*
 * Reads layer 0's current state, either to compare it with a name or to play it again.
 */
#include "screens/playback/AnimatorExt.h"

namespace game {

bool AnimatorExt::IsPlay(const platform::Animator& Animator, std::string_view StateName) {
  // Full path hashes are compared, so "Open" alone does not match "Base Layer.Open".
  return Animator.GetCurrentAnimatorStateInfo(0).fullPathHash == platform::Animator::StringToHash(StateName);
}

void AnimatorExt::PlayEndFrame(platform::Animator& Animator, const platform::AnimationClip& AnimClip) {
  const auto info = Animator.GetCurrentAnimatorStateInfo(0);
  Animator.Play(info.shortNameHash, 0, AnimClip.length);
}

}  // namespace game
