#pragma once
// StateBehaviour: code attached to a state of an Animator, told when the state is entered,
// evaluated and left. Attach one in code with Animator::AddStateBehaviour, or name its type in
// the controller asset ("behaviours") and register a factory with AnimationService. Each
// Animator owns its own behaviour objects, so a behaviour may keep per-character state.

namespace platform {

class Animator;
struct AnimatorStateInfo;

class StateBehaviour {
 public:
  virtual ~StateBehaviour() = default;

  /// The state became the current or the next state of `layer`: at the evaluation that
  /// applied a Play, at the start of a transition or cross-fade into it, or at the first
  /// evaluation for a layer's default state.
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
  /// Each evaluation while the state is current or next, after time has advanced.
  virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
  /// The state was left: when a Play replaces it, or at the end of the transition out of it.
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
};

}  // namespace platform
