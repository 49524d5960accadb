/*
 * Stores an animator, a layer and a state hash, which KeepWaiting compares with the layer's
 * current state at each poll.
 */
#include "screens/playback/WaitForAnimation.h"

#include "platform/core/GameObject.h"

namespace game {

WaitForAnimation::WaitForAnimation(platform::Animator* animator, int layerNo) {
  // m_animator stays empty, so the first poll ends the wait.
  if (!animator) return;
  Init(animator, layerNo, animator->GetCurrentAnimatorStateInfo(layerNo).fullPathHash);
}

void WaitForAnimation::Init(platform::Animator* animator, int layerNo, int hash) {
  m_animator = animator;
  m_layerNo = layerNo;
  m_lastStateHash = hash;
}

bool WaitForAnimation::KeepWaiting() {
  platform::Animator* animator = m_animator.Get();
  if (!animator || !animator->GetGameObject().ActiveInHierarchy()) return false;
  const auto info = animator->GetCurrentAnimatorStateInfo(m_layerNo);
  // A looping state ends the wait too, once its first pass brings normalizedTime to 1.
  return info.fullPathHash == m_lastStateHash && info.normalizedTime < 1.0f;
}

}  // namespace game
