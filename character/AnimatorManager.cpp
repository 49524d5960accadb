/*
 * Blends Animator layers in and out and answers questions about the states they play. A fade is
 * only a stored speed: FadeLayerTo sets it, and FixedUpdate moves the weight and passes it to the
 * Animator on each physics step. Awake has to find the Animator first; without one, requests have
 * no visible effect and queries return false or zero.
 */
#include "character/AnimatorManager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace game {

void AnimatorManager::Awake() {
  m_Animator = GetGameObject().GetComponent<platform::Animator>();
  if (!m_Animator) {
    GetWorld().GetLog().Error("AnimatorManager on '" + GetGameObject().Name() +
                              "' finds no Animator on its object; add one beside it.");
  }
  const int layers = m_Animator ? m_Animator->LayerCount() : 0;
  // A missing Animator gives 0 layers, raised to 1; a larger count is cut to LayersCount.
  m_MaxAnimatorLayers = std::clamp(layers, 1, LayersCount);
}

void AnimatorManager::FixedUpdate() {
  const float step = GetWorld().GetTime().FixedDeltaTime();
  platform::Animator* animator = m_Animator.Get();
  for (int i = 0; i < m_MaxAnimatorLayers; ++i) {
    const auto index = static_cast<size_t>(i);
    // The clamp ends a fade to 0 or 1. At speed 4 and a step of 0.02 the weight gains 0.08 a step,
    // and the 13th step, reaching 1.04, is held at 1.
    layerWeight[index] = std::clamp(layerWeight[index] + layerVelocity[index] * step, 0.0f, 1.0f);
    if (animator) animator->SetLayerWeight(i, layerWeight[index]);
  }
}

void AnimatorManager::FadeLayerTo(int layer, float target, float duration) {
  if (!IsManagedIndex(layer)) return;
  const platform::Animator* animator = m_Animator.Get();
  const float current = animator ? animator->GetLayerWeight(layer) : 0.0f;
  // A zero duration means "at once": reach the target within the next physics step instead of
  // dividing by zero.
  const float time = duration > 0.0f ? duration : GetWorld().GetTime().FixedDeltaTime();
  // From weight 0.25 to 1 in 0.5 seconds gives 1.5 per second. A later call replaces the speed, so
  // the newest fade wins.
  layerVelocity[static_cast<size_t>(layer)] = (target - current) / time;
}

void AnimatorManager::SetAnimatorState(std::string_view state) {
  SetAnimatorState(state, m_TransitionDuration, BaseLayerIndex);
}

void AnimatorManager::SetAnimatorState(std::string_view state, float duration, int layer) {
  FadeLayerTo(layer, 1.0f, duration);
  if (platform::Animator* animator = m_Animator.Get()) {
    animator->CrossFadeInFixedTime(state, std::max(duration, 0.0f), layer);
  }
}

// Only the weight goes down; no other state is requested on the layer.
void AnimatorManager::DisableLayer(std::string_view /*state*/, float duration, int layer) {
  FadeLayerTo(layer, 0.0f, duration);
}

bool AnimatorManager::IsPlayingState(std::string_view state, int layer) const {
  const platform::Animator* animator = m_Animator.Get();
  return animator && animator->GetCurrentAnimatorStateInfo(layer).IsName(state);
}

bool AnimatorManager::HasFinishedAnimation(std::string_view state) const {
  return HasFinishedAnimation(state, BaseLayerIndex, false);
}

bool AnimatorManager::HasFinishedAnimation(std::string_view state, int layer, bool includeLoop) const {
  const platform::Animator* animator = m_Animator.Get();
  if (!animator) return false;
  const platform::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(layer);
  if (!info.IsName(state)) return false;
  // A looping state counts as finished only when the caller asks for it, and then just in the last
  // part of each cycle, since the time wraps.
  if (info.loop && !includeLoop) return false;
  return GetNormalizedTime(layer, includeLoop) >= kFinishedTime;
}

float AnimatorManager::GetNormalizedTime(int layer, bool loop) const {
  const platform::Animator* animator = m_Animator.Get();
  if (!animator) return 0.0f;
  const float time = animator->GetCurrentAnimatorStateInfo(layer).normalizedTime;
  // Whole cycles are dropped for loops: 2.75 becomes 0.75.
  return loop ? time - std::floor(time) : time;
}

void AnimatorManager::SetFloatParameter(std::string_view parameter, float value, float dampTime) {
  if (platform::Animator* animator = m_Animator.Get()) {
    // Damping advances by one fixed step per call, so this suits one call per physics step.
    animator->SetFloat(parameter, value, dampTime, GetWorld().GetTime().FixedDeltaTime());
  }
}

void AnimatorManager::SetFloatParameter(std::string_view parameter, float value) {
  if (platform::Animator* animator = m_Animator.Get()) animator->SetFloat(parameter, value);
}

float AnimatorManager::GetFloat(std::string_view parameter) const {
  const platform::Animator* animator = m_Animator.Get();
  return animator ? animator->GetFloat(parameter) : 0.0f;
}

}  // namespace game
