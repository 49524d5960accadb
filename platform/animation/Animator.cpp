/*
 * Plays a controller's layered state machine: each evaluation advances the states, picks
 * transitions, gathers root motion and events, and then hands the results to listeners and the
 * rig. Play and cross-fade calls only leave a request on a layer, which the next evaluation
 * applies. Hooks and listeners may change the animator while it works, so Reset raises a
 * generation counter and the evaluation stops once the counter differs from the value it began
 * with. The arrays m_layers, m_parameters and m_behaviours run parallel to those of the shared
 * controller, so one index serves both.
 */
#include "platform/animation/Animator.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/animation/AnimationEventListener.h"
#include "platform/animation/AnimationService.h"
#include "platform/animation/AnimatorIKListener.h"
#include "platform/animation/AnimatorMoveListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace platform {

namespace {

// Lives as long as the program, so getters that return a reference can hand it out when there is
// no name.
const std::string kNoName;

/// Nearest float not above `value`: a normalized time just short of a pass must never be
/// reported as the pass being complete.
float FloorToFloat(double value) {
  float f = static_cast<float>(value);
  // The cast rounds to nearest and may round up: 0.99999999 becomes 1.0f, and this steps it back
  // to the float just below 1.
  if (static_cast<double>(f) > value) f = std::nextafter(f, -std::numeric_limits<float>::infinity());
  return f;
}

/// Exit time test over the stretch the state just played: below 1 the exit time recurs each
/// pass (prev < k + exit <= now), from 1 on it holds once reached.
bool ExitTimeReached(float exitTime, double previous, double now, bool inclusive) {
  const double e = exitTime;
  if (e >= 1.0) return now >= e;
  // Finds the first pass whose exit point lies in the stretch. With e = 0.75, previous = 0.7 and
  // now = 0.8, floor(-0.05) + 1 is 0, and the point 0.75 has been reached. With previous = 0.75
  // the result is 1, so the next point is 1.75. The inclusive form uses ceil, which gives 0 there
  // and accepts the starting point itself.
  double k = inclusive ? std::ceil(previous - e) : std::floor(previous - e) + 1.0;
  k = std::max(k, 0.0);
  return k + e <= now;
}

}  // namespace

Animator::Animator(AnimatorController::Shared controller) { SetController(std::move(controller)); }

Animator::~Animator() = default;

// Replaces the controller and restarts playback. All behaviours are dropped, those attached in
// code included, and m_behaviours gets one empty list per state of each layer.
void Animator::SetController(AnimatorController::Shared controller) {
  m_controller = std::move(controller);
  m_behaviours.clear();
  if (m_controller) {
    for (const AnimatorLayer& layer : m_controller->Layers()) m_behaviours.emplace_back(layer.states.size());
  }
  m_behavioursBound = false;
  Reset();
  // Before Awake the binding is left to Awake, because it needs the world's services.
  if (HasAwoken()) BindAssetBehaviours();
}

// Rebuilds parameters and layers from the controller's defaults. Pending requests, running fades
// and layer weights set at run time are lost, and no exit hook fires. Attached behaviours stay.
void Animator::Reset() {
  // Tells an evaluation in progress that the layers and parameters it was working on have been
  // rebuilt.
  ++m_generation;
  m_layers.clear();
  m_parameters.clear();
  m_deltaPosition = Vec3(0.0f);
  m_deltaRotation = math::Identity();
  m_rig.ResetPose();
  if (!m_controller) return;
  for (const AnimatorParameter& p : m_controller->Parameters()) {
    ParameterRun run;
    run.floatValue = p.defaultFloat;
    run.intValue = p.defaultInt;
    // A trigger starts unset, whatever default the asset gives it.
    run.boolValue = p.type == AnimatorParameterType::Bool && p.defaultBool;
    m_parameters.push_back(run);
  }
  for (const AnimatorLayer& layer : m_controller->Layers()) {
    LayerRun run;
    run.weight = layer.defaultWeight;
    if (layer.defaultState >= 0) {
      run.current.state = layer.defaultState;
      // The enter hook waits for the first evaluation, so a Play made before then can replace the
      // default state without entering it. A layer with no default state stays idle.
      run.enterPending = true;
    }
    m_layers.push_back(run);
  }
  PoseRig();
}

// Makes the asset's behaviours once per controller, from SetController or from Awake. A descriptor
// whose behaviour cannot be made is logged and skipped, and the others still bind.
void Animator::BindAssetBehaviours() {
  if (m_behavioursBound || !m_controller) return;
  m_behavioursBound = true;
  AnimationService& service = GetWorld().Service<AnimationService>();
  const auto& layers = m_controller->Layers();
  for (size_t l = 0; l < layers.size(); ++l) {
    for (size_t s = 0; s < layers[l].states.size(); ++s) {
      const AnimatorState& state = layers[l].states[s];
      std::vector<std::shared_ptr<StateBehaviour>> made;
      for (const StateBehaviourDescriptor& d : state.behaviours) {
        auto behaviour = service.CreateStateBehaviour(d.type, *d.fields);
        if (!behaviour) {
          GetWorld().GetLog().Error(Owner() + ": state '" + state.fullPath + "' of controller '" +
                                    m_controller->Name() + "' (" + d.pointer + "): " + behaviour.Message());
          continue;
        }
        made.push_back(std::move(behaviour.Value()));
      }
      // The asset's behaviours run before those attached in code.
      auto& list = m_behaviours[l][s];
      list.insert(list.begin(), made.begin(), made.end());
    }
  }
}

void Animator::Awake() { BindAssetBehaviours(); }

void Animator::OnEnable() { GetWorld().Service<AnimationService>().Register(*this); }

void Animator::OnDisable() {
  GetWorld().Service<AnimationService>().Unregister(*this);
  // Disabling the animator from one of its own hooks thus changes the generation and ends the
  // evaluation. With the flag set, states and parameters are kept and playback goes on from them
  // once enabled.
  if (!m_keepStateOnDisable) Reset();
}

// ---------------------------------------------------------------------------------------------
// Messages

std::string Animator::Owner() const { return "Animator on '" + GetGameObject().Name() + "'"; }

// Calls made by hash pass an empty label, so their messages show the number instead of a name.
std::string Animator::Describe(std::string_view label, int hash) const {
  if (!label.empty()) return "'" + std::string(label) + "'";
  return "with hash " + std::to_string(hash);
}

void Animator::WarnOnce(int key, const std::string& message) const {
  // insert reports whether the key is new, so a faulty call repeated every frame is logged once.
  // Callers build keys that tell one problem from another.
  if (m_warned.insert(key).second) GetWorld().GetLog().Warning(message);
}

// ---------------------------------------------------------------------------------------------
// Playing states

int Animator::ResolveState(std::string_view label, int hash, int& layer, const char* what) {
  // `layer` is both input and output: kAnyLayer is replaced by the first layer that holds the
  // state, and callers index with it afterwards. Each failure is logged here, so callers only test
  // for a negative result.
  const std::string name = Describe(label, hash);
  World& world = GetWorld();
  if (!m_controller) {
    world.GetLog().Warning(Owner() + " has no controller; " + what + " of state " + name + " ignored");
    return -1;
  }
  const std::string controller = " of controller '" + m_controller->Name() + "'";
  if (layer == kAnyLayer) {
    for (int l = 0; l < m_controller->LayerCount(); ++l) {
      const int found = m_controller->FindState(l, hash);
      if (found >= 0) {
        layer = l;
        return found;
      }
    }
    world.GetLog().Warning(Owner() + ": " + what + " ignored: no state " + name + " on any layer" + controller);
    return -1;
  }
  if (layer < 0 || layer >= m_controller->LayerCount()) {
    world.GetLog().Warning(Owner() + ": " + what + " of state " + name + " ignored: no layer " +
                           std::to_string(layer) + controller + " (it has " +
                           std::to_string(m_controller->LayerCount()) + ")");
    return -1;
  }
  const int found = m_controller->FindState(layer, hash);
  const std::string where = " on layer " + std::to_string(layer) + " ('" +
                            m_controller->Layers()[static_cast<size_t>(layer)].name + "')" + controller;
  if (found == AnimatorController::kAmbiguous) {
    world.GetLog().Warning(Owner() + ": " + what + " ignored: " + name + " is the short name of several states" +
                           where + "; give the state's name with its group");
    return -1;
  }
  if (found < 0) world.GetLog().Warning(Owner() + ": " + what + " ignored: no state " + name + where);
  return found;
}

// Checks the state and stores the request, but changes no playback; EvaluateLayer applies it
// later. Until then the state getters still report the old state, even though this returned true.
// A state that does not resolve leaves an earlier request in place.
bool Animator::Submit(std::string_view label, int hash, int layer, const Request& request, const char* what) {
  const int state = ResolveState(label, hash, layer, what);
  if (state < 0) return false;
  Request r = request;
  r.state = state;
  // The last request before an evaluation wins.
  m_layers[static_cast<size_t>(layer)].request = r;
  return true;
}

// A hard cut: there is no fade, and the offset counts in passes of the clip. The -1 is a
// placeholder for the state, which Submit fills in.
bool Animator::Play(std::string_view state, int layer, float normalizedTime) {
  return Submit(state, StringToHash(state), layer, Request{-1, false, true, 0.0f, normalizedTime, false}, "Play");
}

bool Animator::Play(int stateHash, int layer, float normalizedTime) {
  return Submit({}, stateHash, layer, Request{-1, false, true, 0.0f, normalizedTime, false}, "Play");
}

// Fade length and start offset are both in seconds; ApplyRequest converts the offset to passes of
// the target clip.
bool Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer, float fixedTimeOffset) {
  return Submit(state, StringToHash(state), layer, Request{-1, true, true, seconds, fixedTimeOffset, true},
                "CrossFadeInFixedTime");
}

bool Animator::CrossFadeInFixedTime(int stateHash, float seconds, int layer, float fixedTimeOffset) {
  return Submit({}, stateHash, layer, Request{-1, true, true, seconds, fixedTimeOffset, true},
                "CrossFadeInFixedTime");
}

// The duration is a fraction of the source clip's length, while the offset is a fraction of the
// target's.
bool Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedOffset) {
  return Submit(state, StringToHash(state), layer,
                Request{-1, true, false, normalizedDuration, normalizedOffset, false}, "CrossFade");
}

bool Animator::CrossFade(int stateHash, float normalizedDuration, int layer, float normalizedOffset) {
  return Submit({}, stateHash, layer, Request{-1, true, false, normalizedDuration, normalizedOffset, false},
                "CrossFade");
}

// Asks the controller directly and logs nothing, unlike calls that go through ResolveState.
bool Animator::HasState(int layer, int stateHash) const {
  return m_controller && m_controller->FindState(layer, stateHash) >= 0;
}

AnimatorStateInfo Animator::MakeInfo(int layer, const StateRun& run) const {
  AnimatorStateInfo info;
  // Without a controller or a state the caller gets a default info, not an error.
  if (!m_controller || run.state < 0) return info;
  const AnimatorState& s = m_controller->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)];
  info.fullPathHash = s.fullPathHash;
  info.nameHash = s.nameHash;
  info.shortNameHash = s.shortNameHash;
  info.tagHash = s.tagHash;
  info.normalizedTime = FloorToFloat(run.normalizedTime);
  info.length = s.clip.length;
  // The state's own speed times its speed parameter; the animator's overall speed is not included.
  info.speed = StateSpeed(layer, run.state);
  info.loop = s.clip.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return {};
  return MakeInfo(layer, m_layers[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (!IsInTransition(layer)) return {};
  return MakeInfo(layer, m_layers[static_cast<size_t>(layer)].next);
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
  AnimatorTransitionInfo info;
  if (!IsInTransition(layer)) return info;
  const LayerRun& run = m_layers[static_cast<size_t>(layer)];
  info.destinationFullPathHash = MakeInfo(layer, run.next).fullPathHash;
  info.duration = static_cast<float>(run.duration);
  // A fade of zero length counts as complete, which also avoids dividing by zero. An elapsed time
  // of 0.1 in a 0.4 second fade gives 0.25.
  info.normalizedTime = run.duration > 0.0 ? static_cast<float>(std::min(1.0, run.elapsed / run.duration)) : 1.0f;
  return info;
}

bool Animator::IsInTransition(int layer) const {
  // The range check comes first, so callers may index the layer once this returns true.
  return layer >= 0 && layer < LayerCount() && m_layers[static_cast<size_t>(layer)].inTransition;
}

const std::string& Animator::CurrentStateName(int layer) const {
  if (!m_controller || layer < 0 || layer >= LayerCount()) return kNoName;
  const int state = m_layers[static_cast<size_t>(layer)].current.state;
  if (state < 0) return kNoName;
  return m_controller->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)].fullPath;
}

// Attaching calls no hook by itself, so a behaviour added to a state entered earlier first hears
// an update or exit. It survives Reset but not a change of controller.
bool Animator::AddStateBehaviour(std::string_view state, std::shared_ptr<StateBehaviour> behaviour, int layer) {
  if (!behaviour) return false;
  const int found = ResolveState(state, StringToHash(state), layer, "AddStateBehaviour");
  if (found < 0) return false;
  m_behaviours[static_cast<size_t>(layer)][static_cast<size_t>(found)].push_back(std::move(behaviour));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Layers

const std::string& Animator::GetLayerName(int layer) const {
  if (!m_controller || layer < 0 || layer >= m_controller->LayerCount()) return kNoName;
  return m_controller->Layers()[static_cast<size_t>(layer)].name;
}

int Animator::GetLayerIndex(std::string_view name) const {
  return m_controller ? m_controller->FindLayer(name) : -1;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return 0.0f;
  return m_layers[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer < 0 || layer >= LayerCount()) {
    // Mixing the index into the key lets each bad layer be reported once.
    WarnOnce(StringToHash("layer weight") ^ layer,
             Owner() + ": SetLayerWeight ignored: no layer " + std::to_string(layer));
    return;
  }
  // The base layer stores a weight too, but root motion and parameter curves treat layer 0 as
  // having full weight.
  m_layers[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Parameters

const AnimatorParameter* Animator::FindParameter(int hash, std::string_view name, AnimatorParameterType type,
                                                 bool triggerCounts) const {
  // The lookup shared by the typed accessors. The pointer leads into the controller's parameter
  // array, and its distance from the start is also the index into m_parameters, because Reset
  // fills that in the same order. On null the setters do nothing and the getters return zero or
  // false.
  if (!m_controller) {
    WarnOnce(0, Owner() + " has no controller; its parameters cannot be used");
    return nullptr;
  }
  const int index = m_controller->FindParameter(hash);
  if (index < 0) {
    WarnOnce(hash, Owner() + ": no parameter " + Describe(name, hash) + " in controller '" +
                       m_controller->Name() + "'");
    return nullptr;
  }
  const AnimatorParameter& p = m_controller->Parameters()[static_cast<size_t>(index)];
  // A trigger may stand in for the wanted type only where the caller allows it, as GetBool does.
  if (p.type != type && !(triggerCounts && p.type == AnimatorParameterType::Trigger)) {
    // The key is shifted by the wanted type, so a type mismatch does not share the key of a
    // missing parameter.
    WarnOnce(hash + 1 + static_cast<int>(type), Owner() + ": parameter '" + p.name + "' is a " + ParameterTypeName(p.type) +
                                                    ", not a " + ParameterTypeName(type));
    return nullptr;
  }
  return &p;
}

void Animator::SetFloat(int hash, float value, std::string_view name) {
  if (const AnimatorParameter* p = FindParameter(hash, name, AnimatorParameterType::Float, false)) {
    ParameterRun& run = m_parameters[static_cast<size_t>(p - m_controller->Parameters().data())];
    run.floatValue = value;
    // Drops the speed left by damping, so a later SetFloatDamped starts from rest.
    run.velocity = 0.0f;
  }
}

void Animator::SetFloatDamped(int hash, float value, float dampTime, float deltaTime, std::string_view name) {
  const AnimatorParameter* p = FindParameter(hash, name, AnimatorParameterType::Float, false);
  if (!p) return;
  ParameterRun& run = m_parameters[static_cast<size_t>(p - m_controller->Parameters().data())];
  // No damping asked for: jump to the value and forget the smoothing speed.
  if (dampTime <= 0.0f) {
    run.floatValue = value;
    run.velocity = 0.0f;
    return;
  }
  // No time has passed, so value and speed stay as they are and the smoothing resumes at the next
  // step.
  if (deltaTime <= 0.0f) return;
  // run.velocity carries the smoothing speed from one call to the next, so repeated calls form one
  // continuous motion.
  run.floatValue = math::SmoothDamp(run.floatValue, value, run.velocity, dampTime, deltaTime);
}

float Animator::GetFloat(int hash, std::string_view name) const {
  const AnimatorParameter* p = FindParameter(hash, name, AnimatorParameterType::Float, false);
  return p ? m_parameters[static_cast<size_t>(p - m_controller->Parameters().data())].floatValue : 0.0f;
}

void Animator::SetBool(int hash, bool value, std::string_view name) {
  if (const AnimatorParameter* p = FindParameter(hash, name, AnimatorParameterType::Bool, false)) {
    m_parameters[static_cast<size_t>(p - m_controller->Parameters().data())].boolValue = value;
  }
}

bool Animator::GetBool(int hash, std::string_view name) const {
  const AnimatorParameter* p = FindParameter(hash, name, AnimatorParameterType::Bool, true);
  return p && m_parameters[static_cast<size_t>(p - m_controller->Parameters().data())].boolValue;
}

void Animator::SetInteger(int hash, int value, std::string_view name) {
  if (const AnimatorParameter* p = FindParameter(hash, name, AnimatorParameterType::Int, false)) {
    m_parameters[static_cast<size_t>(p - m_controller->Parameters().data())].intValue = value;
  }
}

int Animator::GetInteger(int hash, std::string_view name) const {
  const AnimatorParameter* p = FindParameter(hash, name, AnimatorParameterType::Int, false);
  return p ? m_parameters[static_cast<size_t>(p - m_controller->Parameters().data())].intValue : 0;
}

// A set trigger stays set until a chosen transition that tests it clears it, a call here passes
// false, or Reset runs.
void Animator::SetTriggerValue(int hash, bool value, std::string_view name) {
  if (const AnimatorParameter* p = FindParameter(hash, name, AnimatorParameterType::Trigger, false)) {
    m_parameters[static_cast<size_t>(p - m_controller->Parameters().data())].boolValue = value;
  }
}

bool Animator::HasParameter(std::string_view name) const {
  return m_controller && m_controller->FindParameter(name) >= 0;
}

// ---------------------------------------------------------------------------------------------
// Evaluation

Vec3 Animator::Velocity() const {
  // The average over the last evaluation in world space; a step of no time reports zero instead of
  // dividing by it.
  return m_lastDeltaTime > 0.0f ? m_deltaPosition / m_lastDeltaTime : Vec3(0.0f);
}

// A speed of 1.5 with a parameter value of 2 gives 3. A negative product plays the state backward
// when the animator's own speed is positive.
float Animator::StateSpeed(int layer, int state) const {
  const AnimatorState& s = m_controller->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
  float speed = s.speed;
  if (s.speedParameter >= 0) speed *= m_parameters[static_cast<size_t>(s.speedParameter)].floatValue;
  return speed;
}

// Moves one state's clock and records the stretch it covered, from which motion, events and exit
// times are worked out. Time counts passes: 2.25 is a quarter into the third pass.
void Animator::Advance(int layer, StateRun& run, float deltaSeconds) const {
  const AnimatorState& s = m_controller->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)];
  run.previous = run.normalizedTime;
  // The first stretch after entry includes its starting point, so an event right at the entry
  // offset still fires. Later stretches leave it out, since the one before already covered it.
  run.inclusive = run.fresh;
  run.fresh = false;
  // Seconds become passes: 0.1 seconds at speed 1 in a 2 second clip is a step of 0.05.
  const double step = static_cast<double>(deltaSeconds) * m_speed * StateSpeed(layer, run.state) / s.clip.length;
  double time = run.normalizedTime + step;
  if (time < 0.0) {
    if (s.clip.loop) {
      // Played backward past its start, a loop wraps round; `previous` moves with it so the
      // stretch just played stays one backward step (no exit time or event is crossed).
      const double passes = std::ceil(-time);
      // Going from 0.1 by -0.25 gives -0.15, so passes is 1, time becomes 0.85 and previous 1.1;
      // the step is still -0.25.
      time += passes;
      run.previous += passes;
    } else {
      // A clip that does not loop is held at its start.
      time = 0.0;
    }
  }
  // There is no upper limit, even for a clip that does not loop: time runs on past 1, which exit
  // times above 1 rely on.
  run.normalizedTime = time;
}

// The destination's share of the mix; a fade of zero length counts as fully arrived.
float Animator::TransitionWeight(const LayerRun& run) {
  if (!run.inTransition) return 0.0f;
  return run.duration > 0.0 ? static_cast<float>(std::clamp(run.elapsed / run.duration, 0.0, 1.0)) : 1.0f;
}

RootMotionDelta Animator::StateMotion(int layer, const StateRun& run) const {
  const AnimatorState& s = m_controller->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)];
  Vec3 velocity(0.0f);
  float angularSpeed = 0.0f;
  // Each blend turns its parameter's present value into a velocity and a turn speed. Their sum
  // joins the clip's own curves over the stretch.
  for (const RootMotionBlend& blend : s.rootMotionBlend) {
    const RootMotionBlend::Key k = blend.Evaluate(m_parameters[static_cast<size_t>(blend.parameter)].floatValue);
    velocity += k.velocity;
    angularSpeed += k.angularSpeedY;
  }
  return s.clip.RootMotion(run.previous, run.normalizedTime, velocity, angularSpeed);
}

// Lets the playing states' curves drive float parameters, each pulled from its present value
// towards the curve by weight. Layers run in order, so a higher layer works on what the lower ones
// wrote.
void Animator::WriteParameterCurves(int layer) {
  const auto l = static_cast<size_t>(layer);
  const LayerRun& run = m_layers[l];
  const AnimatorLayer& asset = m_controller->Layers()[l];
  const float layerWeight = layer == 0 ? 1.0f : run.weight;
  if (layerWeight <= 0.0f) return;
  auto write = [&](const StateRun& state, float weight) {
    const AnimatorState& s = asset.states[static_cast<size_t>(state.state)];
    for (const ParameterCurve& c : s.parameterCurves) {
      float& value = m_parameters[static_cast<size_t>(c.parameter)].floatValue;
      // With a value of 0, a source curve at 1 and full weight, the first write gives 1. A
      // destination curve at 3 with weight 0.25 then gives 1 + (3 - 1) * 0.25 = 1.5.
      value += (c.curve.Evaluate(s.clip.Phase(state.normalizedTime)) - value) * weight;
    }
  };
  write(run.current, layerWeight);
  // Must come second: it mixes over the source's result, so both states share the parameter by the
  // fade's weight.
  if (run.inTransition) write(run.next, layerWeight * TransitionWeight(run));
}

// Runs one hook on the state's behaviours in list order. False means that a hook reset the
// animator or changed its controller; the caller must then return at once, since its references
// into the layers no longer hold.
bool Animator::Fire(Hook hook, int layer, const StateRun& run, uint64_t generation) {
  if (run.state < 0) return true;
  const auto l = static_cast<size_t>(layer);
  const auto s = static_cast<size_t>(run.state);
  if (l >= m_behaviours.size() || s >= m_behaviours[l].size() || m_behaviours[l][s].empty()) return true;
  const AnimatorStateInfo info = MakeInfo(layer, run);
  // The size is read anew each round, so a behaviour that a hook attaches to this same state is
  // called in this pass as well.
  for (size_t i = 0; i < m_behaviours[l][s].size(); ++i) {
    // A copy: the hook may attach behaviours or swap the controller.
    const std::shared_ptr<StateBehaviour> behaviour = m_behaviours[l][s][i];
    switch (hook) {
      case Hook::Enter: behaviour->OnStateEnter(*this, info, layer); break;
      case Hook::Update: behaviour->OnStateUpdate(*this, info, layer); break;
      case Hook::Exit: behaviour->OnStateExit(*this, info, layer); break;
    }
    // Checked after each hook, before m_behaviours is indexed again, because a new controller
    // rebuilds those lists.
    if (m_generation != generation) return false;
  }
  return true;
}

// Advances every layer first, then delivers events, root motion, the pose and the IK pass in that
// order. A call made from inside a hook or listener returns at once.
void Animator::Evaluate(float deltaSeconds) {
  if (!m_controller || m_evaluating) return;
  // Kept alive through the hooks, which may replace the controller.
  const AnimatorController::Shared controller = m_controller;
  const uint64_t generation = m_generation;
  m_evaluating = true;
  m_lastDeltaTime = deltaSeconds;
  // Points into the controller's clips, which the local shared pointer keeps alive. Events wait
  // here until all layers are done, so listeners see finished states.
  std::vector<const AnimationEvent*> events;
  bool ok = true;
  for (int layer = 0; ok && layer < LayerCount(); ++layer) {
    ok = EvaluateLayer(layer, deltaSeconds, generation, events);
  }
  if (ok) {
    // Root motion: the base layer's, overridden by higher layers by their weight where their
    // states carry root motion of their own.
    RootMotionDelta total;
    for (size_t l = 0; l < m_layers.size(); ++l) {
      const LayerRun& run = m_layers[l];
      if (l == 0) {
        total = run.motion;
      } else if (run.hasMotion && run.weight > 0.0f) {
        // A base motion of 1 unit under a layer motion of 3 with weight 0.5 gives 2. Each higher
        // layer mixes over the result so far.
        total.position = glm::mix(total.position, run.motion.position, run.weight);
        total.yawDegrees += (run.motion.yawDegrees - total.yawDegrees) * run.weight;
      }
    }
    m_deltaPosition = GetTransform().TransformVector(total.position);
    m_deltaRotation = math::AngleAxis(total.yawDegrees, math::Up());
    // Both deltas are stored before this, so event listeners can already read this step's motion.
    DispatchEvents(events, generation);
    if (m_generation == generation) DeliverRootMotion(generation);
    if (m_generation == generation) {
      PoseRig();
      RunIKPass(generation);
    }
  }
  // Reached also when a hook cut the step short; left set, the flag would block later evaluations.
  m_evaluating = false;
}

// Takes one layer through a step. False means that a hook changed the generation, and Evaluate
// then skips the remaining layers and the delivery.
bool Animator::EvaluateLayer(int layer, float deltaSeconds, uint64_t generation,
                             std::vector<const AnimationEvent*>& events) {
  const auto l = static_cast<size_t>(layer);
  // 1. A Play or cross-fade asked for since the last evaluation.
  if (m_layers[l].request && !ApplyRequest(layer, generation)) return false;
  // 2. The default state is entered at the layer's first evaluation.
  if (m_layers[l].enterPending) {
    m_layers[l].enterPending = false;
    if (!Fire(Hook::Enter, layer, m_layers[l].current, generation)) return false;
  }
  // Taken only after the hooks above have returned with the generation unchanged.
  LayerRun& run = m_layers[l];
  // A layer without a state has no motion, events or transitions.
  if (run.current.state < 0) return true;
  const AnimatorLayer& asset = m_controller->Layers()[l];

  // 3. Time.
  Advance(layer, run.current, deltaSeconds);
  if (run.inTransition) {
    Advance(layer, run.next, deltaSeconds);
    // A fade runs at the animator's speed but not at the states' own. The absolute value lets it
    // finish during backward play, and at speed 0 it stands still.
    run.elapsed += static_cast<double>(deltaSeconds) * std::abs(m_speed);
  }

  // 4. Root motion and events of the stretch just played.
  auto collect = [&events](const AnimationEvent& e) { events.push_back(&e); };
  const AnimationClip& currentClip = asset.states[static_cast<size_t>(run.current.state)].clip;
  run.motion = StateMotion(layer, run.current);
  run.hasMotion = asset.states[static_cast<size_t>(run.current.state)].HasRootMotion();
  currentClip.ForEachEventCrossed(run.current.previous, run.current.normalizedTime, run.current.inclusive, collect);
  if (run.inTransition) {
    const AnimationClip& nextClip = asset.states[static_cast<size_t>(run.next.state)].clip;
    // The weight at the middle of the stretch, so a fade's motion sums to the same distance
    // whatever the frame rate.
    const double middle = run.elapsed - 0.5 * static_cast<double>(deltaSeconds) * std::abs(m_speed);
    // At speed 1, the four 0.1 second steps of a 0.4 second fade have weights 0.125, 0.375, 0.625
    // and 0.875, which average 0.5.
    const float w = run.duration > 0.0 ? static_cast<float>(std::clamp(middle / run.duration, 0.0, 1.0)) : 1.0f;
    const RootMotionDelta nextMotion = StateMotion(layer, run.next);
    run.motion.position = glm::mix(run.motion.position, nextMotion.position, w);
    run.motion.yawDegrees += (nextMotion.yawDegrees - run.motion.yawDegrees) * w;
    run.hasMotion = run.hasMotion || asset.states[static_cast<size_t>(run.next.state)].HasRootMotion();
    // During a fade both states fire their events whatever the weight, the source's first.
    nextClip.ForEachEventCrossed(run.next.previous, run.next.normalizedTime, run.next.inclusive, collect);
  }
  // Parameters the states' curves drive, before the transitions read them.
  WriteParameterCurves(layer);

  // 5. A finished transition hands over to its destination.
  if (run.inTransition && run.elapsed >= run.duration) {
    // The copy outlives the handover. Exit fires after the switch, so a hook that asks for the
    // current state already sees the destination, whose enter hook ran when the fade began.
    const StateRun left = run.current;
    run.current = run.next;
    run.next = StateRun{};
    run.inTransition = false;
    if (!Fire(Hook::Exit, layer, left, generation)) return false;
  }

  // 6. Transitions of the asset, when no transition is under way.
  if (!m_layers[l].inTransition && !TryTransitions(layer, generation)) return false;

  // 7. Update hooks of the states playing now.
  const StateRun current = m_layers[l].current;
  if (!Fire(Hook::Update, layer, current, generation)) return false;
  if (m_layers[l].inTransition) {
    // Covers a transition started in step 6 as well, so its destination gets an update in the same
    // evaluation as its enter hook.
    const StateRun next = m_layers[l].next;
    if (!Fire(Hook::Update, layer, next, generation)) return false;
  }
  return true;
}

// Turns the stored request into playback before time advances, so the new state already moves in
// this evaluation. A cut leaves whatever was playing at once; a fade keeps a source state beside
// the target.
bool Animator::ApplyRequest(int layer, uint64_t generation) {
  const auto l = static_cast<size_t>(layer);
  const Request r = *m_layers[l].request;
  // Cleared before any hook fires, so a request made inside a hook survives for the next
  // evaluation.
  m_layers[l].request.reset();
  const AnimatorState& target = m_controller->Layers()[l].states[static_cast<size_t>(r.state)];
  // Half a second into a 2 second clip is an offset of 0.25; below, negative offsets become 0.
  const double offset = r.offsetInSeconds ? r.offset / target.clip.length : r.offset;
  StateRun entered;
  entered.state = r.state;
  entered.normalizedTime = std::max(0.0, offset);
  entered.previous = entered.normalizedTime;

  if (!r.fade || r.duration <= 0.0f) {
    if (m_layers[l].enterPending) {
      // The default state was never entered, so it is not left either.
      m_layers[l].enterPending = false;
    } else {
      // Copies, so the hooks are given the states being left even if the layer changes meanwhile.
      // A cut to the state already playing also leaves and re-enters it.
      const StateRun leftCurrent = m_layers[l].current;
      const StateRun leftNext = m_layers[l].next;
      const bool hadNext = m_layers[l].inTransition;
      // Both states of a fade have been entered, so both are left, the destination first.
      if (hadNext && !Fire(Hook::Exit, layer, leftNext, generation)) return false;
      if (!Fire(Hook::Exit, layer, leftCurrent, generation)) return false;
    }
    LayerRun& run = m_layers[l];
    run.current = entered;
    run.next = StateRun{};
    run.inTransition = false;
    return Fire(Hook::Enter, layer, run.current, generation);
  }

  // Unlike a cut, a fade needs a source, so the default state is entered now and left when the
  // fade ends.
  if (m_layers[l].enterPending) {
    m_layers[l].enterPending = false;
    if (!Fire(Hook::Enter, layer, m_layers[l].current, generation)) return false;
  }
  if (m_layers[l].inTransition) {
    // The request is dropped whole: its duration and offset do not alter the fade under way.
    if (m_layers[l].next.state == r.state) return true;  // already fading into it
    // Interrupted: the destination so far becomes the source of the new fade.
    const StateRun left = m_layers[l].current;
    // The old source leaves at once with whatever weight it still had, so its part in the motion
    // ends here.
    m_layers[l].current = m_layers[l].next;
    m_layers[l].next = StateRun{};
    m_layers[l].inTransition = false;
    if (!Fire(Hook::Exit, layer, left, generation)) return false;
  }
  LayerRun& run = m_layers[l];
  const float sourceLength = m_controller->Layers()[l].states[static_cast<size_t>(run.current.state)].clip.length;
  run.next = entered;
  run.inTransition = true;
  run.elapsed = 0.0;
  // A normalized duration is a share of the source clip: 0.25 of a 2 second clip is 0.5 seconds.
  run.duration = r.fixedDuration ? r.duration : static_cast<double>(r.duration) * sourceLength;
  return Fire(Hook::Enter, layer, run.next, generation);
}

// All conditions must hold, and the exit time too if there is one. A transition with neither
// passes at once.
bool Animator::TransitionPasses(const AnimatorTransition& transition, const StateRun& run) const {
  const auto& parameters = m_controller->Parameters();
  for (const AnimatorCondition& c : transition.conditions) {
    // Bools and triggers share boolValue, so If and IfNot work on both.
    const ParameterRun& value = m_parameters[static_cast<size_t>(c.parameter)];
    const bool isInt = parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Int;
    bool holds = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: holds = value.boolValue; break;
      case AnimatorConditionMode::IfNot: holds = !value.boolValue; break;
      case AnimatorConditionMode::Greater:
        holds = isInt ? static_cast<float>(value.intValue) > c.threshold : value.floatValue > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        holds = isInt ? static_cast<float>(value.intValue) < c.threshold : value.floatValue < c.threshold;
        break;
      // Equality compares whole numbers: the threshold loses its fraction, so 2.9 is tested as 2.
      case AnimatorConditionMode::Equals: holds = value.intValue == static_cast<int>(c.threshold); break;
      case AnimatorConditionMode::NotEquals: holds = value.intValue != static_cast<int>(c.threshold); break;
    }
    if (!holds) return false;
  }
  return !transition.hasExitTime ||
         ExitTimeReached(transition.exitTime, run.previous, run.normalizedTime, run.inclusive);
}

// Starts at most one transition, the first that passes. Returns true also when none does; false
// has the same meaning as in Fire.
bool Animator::TryTransitions(int layer, uint64_t generation) {
  const auto l = static_cast<size_t>(layer);
  const AnimatorLayer& asset = m_controller->Layers()[l];
  const StateRun& current = m_layers[l].current;
  const AnimatorTransition* chosen = nullptr;
  // Any-state transitions come first, then the current state's, each in asset order.
  for (const AnimatorTransition& t : asset.anyStateTransitions) {
    if (t.destination < 0 || (t.destination == current.state && !t.canTransitionToSelf)) continue;
    // Any-state transitions test their exit time against the current state's clock.
    if (TransitionPasses(t, current)) {
      chosen = &t;
      break;
    }
  }
  if (!chosen) {
    for (const AnimatorTransition& t : asset.states[static_cast<size_t>(current.state)].transitions) {
      // A state's own list may lead back to the same state; canTransitionToSelf is read only for
      // any-state transitions.
      if (t.destination >= 0 && TransitionPasses(t, current)) {
        chosen = &t;
        break;
      }
    }
  }
  if (!chosen) return true;
  // A transition consumes the triggers it tested.
  for (const AnimatorCondition& c : chosen->conditions) {
    // Only the chosen transition's triggers are cleared, so one tested by a rejected transition
    // stays set. Layers share the parameters, so layers evaluated later no longer see a trigger
    // consumed here.
    if (m_controller->Parameters()[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger) {
      m_parameters[static_cast<size_t>(c.parameter)].boolValue = false;
    }
  }
  return StartTransition(layer, *chosen, generation);
}

// Starts an asset transition after this step's time has been played, so the destination stands at
// its offset until the next evaluation.
bool Animator::StartTransition(int layer, const AnimatorTransition& transition, uint64_t generation) {
  const auto l = static_cast<size_t>(layer);
  const AnimatorLayer& asset = m_controller->Layers()[l];
  const float sourceLength = asset.states[static_cast<size_t>(m_layers[l].current.state)].clip.length;
  const double seconds =
      transition.fixedDuration ? transition.duration : static_cast<double>(transition.duration) * sourceLength;
  StateRun entered;
  entered.state = transition.destination;
  entered.normalizedTime = std::max(0.0f, transition.offset);
  entered.previous = entered.normalizedTime;
  // No duration means a cut. Exit fires while the old state is still current, then the new state
  // takes its place and is entered.
  if (seconds <= 0.0) {
    const StateRun left = m_layers[l].current;
    if (!Fire(Hook::Exit, layer, left, generation)) return false;
    m_layers[l].current = entered;
    return Fire(Hook::Enter, layer, m_layers[l].current, generation);
  }
  LayerRun& run = m_layers[l];
  run.next = entered;
  run.inTransition = true;
  run.elapsed = 0.0;
  run.duration = seconds;
  return Fire(Hook::Enter, layer, run.next, generation);
}

// Scans the components only when their version has changed. A new list replaces the old one
// instead of editing it, so a walk that holds the shared pointer can finish on its own list.
std::shared_ptr<const Animator::Listeners> Animator::CurrentListeners() {
  const GameObject& object = GetGameObject();
  if (m_listeners && m_listenersVersion == object.ComponentsVersion()) return m_listeners;
  auto lists = std::make_shared<Listeners>();
  for (const auto& c : object.Components()) {
    Component* component = c.get();
    // A component that implements several of these interfaces lands in several lists.
    if (auto* l = dynamic_cast<AnimatorMoveListener*>(component)) lists->move.emplace_back(l, component);
    if (auto* l = dynamic_cast<AnimatorIKListener*>(component)) lists->ik.emplace_back(l, component);
    if (auto* l = dynamic_cast<AnimationEventListener*>(component)) lists->events.emplace_back(l, component);
  }
  m_listeners = std::move(lists);
  m_listenersVersion = object.ComponentsVersion();
  return m_listeners;
}

// Events go out in the order collected, layer by layer, and each reaches all enabled listeners
// before the next event.
void Animator::DispatchEvents(const std::vector<const AnimationEvent*>& events, uint64_t generation) {
  if (events.empty()) return;
  const std::shared_ptr<const Listeners> lists = CurrentListeners();
  for (const AnimationEvent* e : events) {
    for (const auto& [listener, component] : lists->events) {
      // Tested for each event, because an earlier call may have disabled the component.
      if (!component->IsActiveAndEnabled()) continue;
      listener->OnAnimationEvent(*e);
      // The rest of this step's events are dropped once the animator has been reset.
      if (m_generation != generation) return;
    }
  }
}

// One enabled move listener is enough to take over the motion: the transform is then left to the
// listeners, whatever m_applyRootMotion says.
void Animator::DeliverRootMotion(uint64_t generation) {
  bool taken = false;
  const std::shared_ptr<const Listeners> lists = CurrentListeners();
  for (const auto& [listener, component] : lists->move) {
    if (!component->IsActiveAndEnabled()) continue;
    taken = true;
    listener->OnAnimatorMove(*this);
    if (m_generation != generation) return;
  }
  if (taken || !m_applyRootMotion) return;
  Transform& transform = GetTransform();
  // The position delta is already in world space, so it is simply added; steps without motion do
  // not touch the transform.
  if (m_deltaPosition != Vec3(0.0f)) transform.SetPosition(transform.Position() + m_deltaPosition);
  // Multiplied on the right, so the turn is about the object's own up axis even when the object is
  // tilted.
  if (m_deltaRotation != math::Identity()) transform.SetRotation(transform.Rotation() * m_deltaRotation);
}

}  // namespace platform
