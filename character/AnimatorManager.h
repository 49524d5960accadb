#pragma once
// AnimatorManager: the character's thin layer over its Animator. Abilities ask it to cross-fade
// to a named state on a layer (fading that layer's weight in over the same time), to fade a
// layer out, to set the movement parameters with damping, and whether a state has finished;
// they never drive the Animator's states and movement parameters themselves.
//
// Layer weights move in the physics step: each step every managed layer's weight moves by its
// velocity, clamped to 0..1, and is written to the Animator.

#include <array>
#include <string>
#include <string_view>

#include "platform/animation/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace game {

class AnimatorManager : public platform::Behaviour {
 public:
  /// Number of layers the manager can handle.
  static constexpr int LayersCount = 4;
  static constexpr int BaseLayerIndex = 0;
  static constexpr int UpperLayerIndex = 1;
  static constexpr int RightArm = 2;
  static constexpr int LeftArm = 3;
  /// Share of a state that has to have played for it to count as finished.
  static constexpr float kFinishedTime = 0.9f;

  /// Default cross-fade and damping time, seconds.
  float m_TransitionDuration = 0.1f;
  std::string m_ForwardAnimatorParameter = "Forward";
  std::string m_TurnAnimatorParameter = "Turn";
  std::string m_VerticalAnimatorParameter = "Vertical";
  std::string m_HorizontalAnimatorParameter = "Horizontal";
  std::string m_AnimationMultiplierParameter = "Animation Multiplier";

  /// The Animator on the same object, found at creation.
  platform::Ref<platform::Animator> m_Animator;
  /// Layers actually managed: the controller's layer count clamped to 1..LayersCount.
  int m_MaxAnimatorLayers = 1;
  /// Current weight per layer, 0..1.
  std::array<float, LayersCount> layerWeight{};
  /// Weight change per second per layer.
  std::array<float, LayersCount> layerVelocity{};

  /// Cross-fade to `state` on the base layer over m_TransitionDuration.
  void SetAnimatorState(std::string_view state);
  /// Cross-fade to `state` on `layer` over `duration` seconds of fixed time, and fade the
  /// layer's weight toward 1 over the same time.
  void SetAnimatorState(std::string_view state, float duration, int layer);
  /// Fade the layer's weight toward 0 over `duration` seconds; no cross-fade (`state` unused).
  void DisableLayer(std::string_view state, float duration, int layer);

  /// The current state on `layer` is named `state` (full path, name or short name).
  bool IsPlayingState(std::string_view state, int layer) const;
  /// HasFinishedAnimation(state, base layer, no loops).
  bool HasFinishedAnimation(std::string_view state) const;
  /// The current state on `layer` is `state`, does not loop (or `includeLoop`), and has
  /// played at least 90 % (of its current pass with `includeLoop`).
  bool HasFinishedAnimation(std::string_view state, int layer, bool includeLoop) const;
  /// Normalized time of the current state on `layer`; with `loop` only its fractional part.
  float GetNormalizedTime(int layer, bool loop) const;

  /// Damped set over `dampTime` seconds; each call counts as one physics step of time,
  /// whenever it is made.
  void SetFloatParameter(std::string_view parameter, float value, float dampTime);
  /// Immediate set.
  void SetFloatParameter(std::string_view parameter, float value);

  void SetForwardParameter(float value) { SetForwardParameter(value, m_TransitionDuration); }
  void SetForwardParameter(float value, float dampTime) { SetFloatParameter(m_ForwardAnimatorParameter, value, dampTime); }
  void SetHorizontalParameter(float value) { SetHorizontalParameter(value, m_TransitionDuration); }
  void SetHorizontalParameter(float value, float dampTime) { SetFloatParameter(m_HorizontalAnimatorParameter, value, dampTime); }
  void SetVerticallParameter(float value) { SetVerticallParameter(value, m_TransitionDuration); }
  void SetVerticallParameter(float value, float dampTime) { SetFloatParameter(m_VerticalAnimatorParameter, value, dampTime); }
  void SetTurnParameter(float turn) { SetTurnParameter(turn, m_TransitionDuration); }
  void SetTurnParameter(float turn, float dampTime) { SetFloatParameter(m_TurnAnimatorParameter, turn, dampTime); }
  void SetAnimationMultiplierParameter(float value) { SetAnimationMultiplierParameter(value, m_TransitionDuration); }
  void SetAnimationMultiplierParameter(float value, float dampTime) {
    SetFloatParameter(m_AnimationMultiplierParameter, value, dampTime);
  }

  float GetForwardParameter() const { return GetFloat(m_ForwardAnimatorParameter); }
  float GetHorizontalParameter() const { return GetFloat(m_HorizontalAnimatorParameter); }
  float GetVerticallParameter() const { return GetFloat(m_VerticalAnimatorParameter); }
  float GetAnimationMultiplierParameter() const { return GetFloat(m_AnimationMultiplierParameter); }

 protected:
  /// Creation hook: find the Animator and how many layers to manage.
  void Awake() override;
  /// Each physics step: move the layer weights.
  void FixedUpdate() override;

 private:
  float GetFloat(std::string_view parameter) const;
  /// Velocity that takes `layer`'s Animator weight to `target` in `duration` seconds.
  void FadeLayerTo(int layer, float target, float duration);
  bool IsManagedIndex(int layer) const { return layer >= 0 && layer < LayersCount; }
};

}  // namespace game
