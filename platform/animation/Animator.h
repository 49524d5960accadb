#pragma once
// Animator: plays the states of an AnimatorController on a scene object. It keeps per-layer
// current and next states with their normalized time, the parameters, the layer weights and
// the transitions in progress, calls the states' behaviours, forwards clip events by name,
// delivers root motion, poses a humanoid rig from the states and runs an inverse-kinematics
// pass per layer (hand and foot goals, look-at) that moves it.
//
// The AnimationService evaluates every enabled Animator once per frame (Normal: scaled time;
// UnscaledTime: real time) or once per physics step (AnimatePhysics: the fixed step). Play
// and cross-fade requests take effect at the layer's next evaluation, which also advances the
// new state by that evaluation's time; until then the layer reports its previous state.
// README.md gives the evaluation order step by step.

#include <memory>
#include <string>
#include <string_view>
#include <optional>
#include <unordered_set>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/HumanoidRig.h"
#include "platform/animation/StateBehaviour.h"
#include "platform/animation/StringToHash.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class AnimationEventListener;
class AnimatorIKListener;
class AnimatorMoveListener;

enum class AnimatorUpdateMode {
  Normal,          ///< each frame, scaled time
  AnimatePhysics,  ///< each physics step, the fixed step
  UnscaledTime,    ///< each frame, real time whatever the time scale
};

/// A snapshot of one state of a layer. Compare names by hash: StringToHash("Base Layer.Idle").
struct AnimatorStateInfo {
  int fullPathHash = 0;   ///< layer name + "." + state name
  int nameHash = 0;       ///< the state's name inside its layer
  int shortNameHash = 0;  ///< last dotted segment of the name
  int tagHash = 0;
  /// Passes played: 1 is the end of the first pass. Keeps growing past 1 for every state; a
  /// state that does not loop holds its last pose meanwhile.
  float normalizedTime = 0.0f;
  /// Seconds of one pass at speed 1.
  float length = 0.0f;
  /// State speed, times its speed parameter when it has one (the Animator's Speed not included).
  float speed = 1.0f;
  bool loop = false;

  /// False for a layer without states (or beyond the controller): every hash is 0.
  bool IsValid() const { return fullPathHash != 0; }
  /// Accepts the full path, the name inside the layer or the short name.
  bool IsName(std::string_view name) const {
    const int hash = StringToHash(name);
    return IsValid() && (hash == fullPathHash || hash == nameHash || hash == shortNameHash);
  }
  bool IsTag(std::string_view tag) const { return IsValid() && StringToHash(tag) == tagHash; }
};

/// Where a bone of the humanoid rig is in the world.
struct BonePose {
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};
};

struct AnimatorTransitionInfo {
  int destinationFullPathHash = 0;
  /// Progress 0..1 of the transition.
  float normalizedTime = 0.0f;
  /// Seconds.
  float duration = 0.0f;
  bool IsValid() const { return destinationFullPathHash != 0; }
};

class Animator final : public Component {
 public:
  /// Layer argument: the first layer that has the named state.
  static constexpr int kAnyLayer = -1;

  explicit Animator(AnimatorController::Shared controller = nullptr);
  ~Animator() override;

  /// Replace the controller: every layer restarts in its default state, parameters and weights
  /// take their defaults, behaviours attached in code are dropped and the asset's are made anew.
  void SetController(AnimatorController::Shared controller);
  const AnimatorController::Shared& Controller() const { return m_controller; }

  static constexpr int StringToHash(std::string_view name) { return platform::StringToHash(name); }

  // Playing states. `state` may be the full path, the name in the layer or the short name (or
  // the hash of any of these). An unknown state or layer logs a warning naming it and changes
  // nothing; the call then returns false.
  /// Jump to `state` at `normalizedTime` (1 = its end).
  bool Play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);
  bool Play(int stateHash, int layer = 0, float normalizedTime = 0.0f);
  /// Fade from the current state into `state` over `seconds`, starting it `fixedTimeOffset`
  /// seconds in. Interrupting a fade makes its destination the source of the new one; asking
  /// again for the state already faded into changes nothing.
  bool CrossFadeInFixedTime(std::string_view state, float seconds, int layer = 0, float fixedTimeOffset = 0.0f);
  bool CrossFadeInFixedTime(int stateHash, float seconds, int layer = 0, float fixedTimeOffset = 0.0f);
  /// As CrossFadeInFixedTime with the duration in normalized time of the current state.
  bool CrossFade(std::string_view state, float normalizedDuration, int layer = 0, float normalizedOffset = 0.0f);
  bool CrossFade(int stateHash, float normalizedDuration, int layer = 0, float normalizedOffset = 0.0f);
  bool HasState(int layer, int stateHash) const;

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  /// The state being faded into; an invalid info when the layer is not in a transition.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;
  bool IsInTransition(int layer) const;
  /// Full path of the current state ("" when none), for logs and the inspector.
  const std::string& CurrentStateName(int layer) const;

  // Parameters, by name or name hash. Unknown names and type mismatches log one warning per
  // parameter and change nothing (getters then return 0 / false).
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value, name); }
  void SetFloat(int hash, float value) { SetFloat(hash, value, {}); }
  /// Move toward `value` critically damped, so it settles over about `dampTime` seconds without
  /// overshooting; `deltaTime` is the time since the last call. A damp time <= 0 sets at once.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    SetFloatDamped(StringToHash(name), value, dampTime, deltaTime, name);
  }
  void SetFloat(int hash, float value, float dampTime, float deltaTime) {
    SetFloatDamped(hash, value, dampTime, deltaTime, {});
  }
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name), name); }
  float GetFloat(int hash) const { return GetFloat(hash, {}); }
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
  void SetBool(int hash, bool value) { SetBool(hash, value, {}); }
  /// Also reads a trigger (true while set).
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name), name); }
  bool GetBool(int hash) const { return GetBool(hash, {}); }
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value, name); }
  void SetInteger(int hash, int value) { SetInteger(hash, value, {}); }
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name), name); }
  int GetInteger(int hash) const { return GetInteger(hash, {}); }
  /// A trigger stays set until a transition that tests it fires (which resets it) or ResetTrigger.
  void SetTrigger(std::string_view name) { SetTriggerValue(StringToHash(name), true, name); }
  void SetTrigger(int hash) { SetTriggerValue(hash, true, {}); }
  void ResetTrigger(std::string_view name) { SetTriggerValue(StringToHash(name), false, name); }
  void ResetTrigger(int hash) { SetTriggerValue(hash, false, {}); }
  bool HasParameter(std::string_view name) const;

  // Layers.
  int LayerCount() const { return static_cast<int>(m_layers.size()); }
  /// "" for an index outside the controller.
  const std::string& GetLayerName(int layer) const;
  /// -1 when there is no such layer.
  int GetLayerIndex(std::string_view name) const;
  /// 0..1. The base layer's weight is kept but does not change what it plays.
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // Playback settings.
  AnimatorUpdateMode UpdateMode() const { return m_updateMode; }
  void SetUpdateMode(AnimatorUpdateMode mode) { m_updateMode = mode; }
  /// Multiplies the time of every layer (0 pauses, 2 plays twice as fast). Negative values
  /// (here or from a state's speed parameter) run states backward: a looping state wraps
  /// round, one that does not loop stops at normalized time 0; the root motion retraces its
  /// path and no events fire.
  float Speed() const { return m_speed; }
  void SetSpeed(float speed) { m_speed = speed; }
  /// Move the Transform by the root motion when no AnimatorMoveListener takes it.
  bool ApplyRootMotion() const { return m_applyRootMotion; }
  void SetApplyRootMotion(bool apply) { m_applyRootMotion = apply; }
  /// By default disabling the Animator (or deactivating its object) returns it to the default
  /// states and parameter values, so a popup shown again plays its opening state again.
  bool KeepStateOnDisable() const { return m_keepStateOnDisable; }
  void SetKeepStateOnDisable(bool keep) { m_keepStateOnDisable = keep; }

  // Root motion of the last evaluation.
  /// World units (the object's rotation and scale applied).
  const Vec3& DeltaPosition() const { return m_deltaPosition; }
  /// Turn to apply on the right of the object's rotation.
  const Quat& DeltaRotation() const { return m_deltaRotation; }
  /// DeltaPosition over LastDeltaTime; zero when that is zero.
  Vec3 Velocity() const;
  /// Seconds of the last evaluation, before Speed.
  float LastDeltaTime() const { return m_lastDeltaTime; }

  // Humanoid rig and inverse kinematics. Each evaluation poses the rig from the playing
  // states (their "bones", else the standard 1.8-unit humanoid), then, for each layer with
  // "ikPass" in index order, resets the goals to the posed hands and feet with weight 0 (and
  // the look-at weight to 0), calls the AnimatorIKListeners, and solves what they set. A layer
  // above the base scales its goals' weights by its layer weight. Bone queries see the result
  // until the next evaluation, following the object's pose and scale meanwhile.
  /// World position and rotation of a bone.
  BonePose GetBonePose(HumanBodyBones bone) const;
  Vec3 GetBonePosition(HumanBodyBones bone) const { return GetBonePose(bone).position; }
  /// The rig in the object's own frame (local units, feet at y = 0).
  const HumanoidRig& Rig() const { return m_rig; }

  // Goals and look-at, in world space. Set them from AnimatorIKListener::OnAnimatorIK: outside
  // the IK pass a setter logs a warning once and changes nothing. Weights are clamped to 0..1.
  /// A hand or foot goal moves its bone toward the position by the weight, as far as the
  /// limb reaches from the shoulder or hip.
  void SetIKPosition(AvatarIKGoal goal, const Vec3& position);
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotation(AvatarIKGoal goal, const Quat& rotation);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  /// During the pass: the goal as set so far, the posed hand or foot until then. Afterwards:
  /// the goals of the last pass.
  Vec3 GetIKPosition(AvatarIKGoal goal) const;
  Quat GetIKRotation(AvatarIKGoal goal) const;
  float GetIKPositionWeight(AvatarIKGoal goal) const { return m_rig.GoalPositionWeight(goal); }
  float GetIKRotationWeight(AvatarIKGoal goal) const { return m_rig.GoalRotationWeight(goal); }
  void SetLookAtPosition(const Vec3& position);
  /// `weight` overall; `body` turns the chest (up to half the way), `head` the head, `eyes`
  /// the eyes; `clamp` 0 lets the head turn all the way round, 0.5 up to 90 degrees, 1 not at all.
  void SetLookAtWeight(float weight, float body = 0.0f, float head = 1.0f, float eyes = 0.0f, float clamp = 0.5f);

  // State behaviours.
  /// Attach `behaviour` to `state` (on the first layer that has it with kAnyLayer). False and
  /// a warning when the state is unknown. The behaviours stay until the controller changes.
  bool AddStateBehaviour(std::string_view state, std::shared_ptr<StateBehaviour> behaviour, int layer = kAnyLayer);
  /// The first behaviour of type T on any state, or nullptr.
  template <class T>
  std::shared_ptr<T> GetStateBehaviour() const {
    for (const auto& layer : m_behaviours)
      for (const auto& state : layer)
        for (const auto& b : state)
          if (auto t = std::dynamic_pointer_cast<T>(b)) return t;
    return nullptr;
  }

  /// Advance by `deltaSeconds` now (the AnimationService calls this in the frame phase of the
  /// update mode; tests and tools may call it directly). Ignored when called from inside one
  /// of this Animator's own hooks.
  void Evaluate(float deltaSeconds);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct StateRun {
    int state = -1;
    double normalizedTime = 0.0;
    double previous = 0.0;   // normalized time before the last advance
    bool fresh = true;       // not advanced yet: events and exit times at its start count
    bool inclusive = false;  // the last advance started at the state's very start
  };
  struct Request {
    int state = -1;
    bool fade = false;
    bool fixedDuration = true;
    float duration = 0.0f;
    float offset = 0.0f;
    bool offsetInSeconds = false;
  };
  struct LayerRun {
    StateRun current;
    StateRun next;
    bool inTransition = false;
    double elapsed = 0.0;   // seconds of animator time into the transition
    double duration = 0.0;  // seconds
    bool enterPending = false;
    float weight = 0.0f;
    std::optional<Request> request;
    RootMotionDelta motion;
    bool hasMotion = false;
  };
  struct ParameterRun {
    float floatValue = 0.0f;
    int intValue = 0;
    bool boolValue = false;  // bools and triggers
    float velocity = 0.0f;   // damping state of a float
  };
  enum class Hook { Enter, Update, Exit };

  void Reset();
  void BindAssetBehaviours();
  bool Submit(std::string_view label, int hash, int layer, const Request& request, const char* what);
  int ResolveState(std::string_view label, int hash, int& layer, const char* what);
  std::string Describe(std::string_view label, int hash) const;
  void WarnOnce(int key, const std::string& message) const;
  std::string Owner() const;

  bool EvaluateLayer(int layer, float deltaSeconds, uint64_t generation,
                     std::vector<const AnimationEvent*>& events);
  bool ApplyRequest(int layer, uint64_t generation);
  bool TryTransitions(int layer, uint64_t generation);
  bool TransitionPasses(const AnimatorTransition& transition, const StateRun& run) const;
  bool StartTransition(int layer, const AnimatorTransition& transition, uint64_t generation);
  void Advance(int layer, StateRun& run, float deltaSeconds) const;
  float StateSpeed(int layer, int state) const;
  bool Fire(Hook hook, int layer, const StateRun& run, uint64_t generation);
  AnimatorStateInfo MakeInfo(int layer, const StateRun& run) const;
  /// The object's listeners of each kind (with the component each one is), read again when its
  /// component list changes. Held by a pointer that a pass keeps, so a listener that adds or
  /// removes components does not pull the list from under the loop calling it.
  struct Listeners {
    std::vector<std::pair<AnimatorMoveListener*, const Component*>> move;
    std::vector<std::pair<AnimatorIKListener*, const Component*>> ik;
    std::vector<std::pair<AnimationEventListener*, const Component*>> events;
  };
  std::shared_ptr<const Listeners> CurrentListeners();
  void DispatchEvents(const std::vector<const AnimationEvent*>& events, uint64_t generation);
  void DeliverRootMotion(uint64_t generation);
  RootMotionDelta StateMotion(int layer, const StateRun& run) const;
  void WriteParameterCurves(int layer);
  static float TransitionWeight(const LayerRun& run);
  // AnimatorIK.cpp: the rig and the IK pass.
  void PoseRig();
  /// Whether a state poses a bone (its clip's bones or its bone blend), and where.
  bool StatePoses(const AnimatorState& state, HumanBodyBones bone) const;
  Vec3 StatePose(const AnimatorState& state, HumanBodyBones bone, double normalizedTime) const;
  void RunIKPass(uint64_t generation);
  bool AcceptIKCall(const char* what) const;

  const AnimatorParameter* FindParameter(int hash, std::string_view name, AnimatorParameterType type,
                                         bool triggerCounts) const;
  void SetFloat(int hash, float value, std::string_view name);
  void SetFloatDamped(int hash, float value, float dampTime, float deltaTime, std::string_view name);
  float GetFloat(int hash, std::string_view name) const;
  void SetBool(int hash, bool value, std::string_view name);
  bool GetBool(int hash, std::string_view name) const;
  void SetInteger(int hash, int value, std::string_view name);
  int GetInteger(int hash, std::string_view name) const;
  void SetTriggerValue(int hash, bool value, std::string_view name);

  AnimatorController::Shared m_controller;
  std::vector<LayerRun> m_layers;
  std::vector<ParameterRun> m_parameters;
  /// [layer][state] -> behaviours, asset-made first, then attached in code.
  std::vector<std::vector<std::vector<std::shared_ptr<StateBehaviour>>>> m_behaviours;
  AnimatorUpdateMode m_updateMode = AnimatorUpdateMode::Normal;
  float m_speed = 1.0f;
  bool m_applyRootMotion = false;
  bool m_keepStateOnDisable = false;
  bool m_evaluating = false;
  bool m_behavioursBound = false;
  /// Changes whenever the runtime state is rebuilt, so an evaluation interrupted by a hook
  /// that reset the Animator stops instead of reading the rebuilt layers.
  uint64_t m_generation = 0;
  Vec3 m_deltaPosition{0.0f};
  Quat m_deltaRotation{1, 0, 0, 0};
  float m_lastDeltaTime = 0.0f;
  HumanoidRig m_rig;
  bool m_inIKPass = false;
  mutable std::unordered_set<int> m_warned;
  std::shared_ptr<const Listeners> m_listeners;
  uint64_t m_listenersVersion = 0;
};

}  // namespace platform
