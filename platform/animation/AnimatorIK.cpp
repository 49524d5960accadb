// The Animator's humanoid rig: posing it from the playing states, the inverse-kinematics pass
// per layer, and the world-space goal and bone queries.

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorIKListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace platform {

// A state can pose a bone through its clip or through its blend. PoseRig asks this before calling
// StatePose, which goes to the blend whenever the clip lacks the bone.
bool Animator::StatePoses(const AnimatorState& state, HumanBodyBones bone) const {
  return state.clip.HasBone(bone) || state.boneBlend.Poses(bone);
}

// Turns the time into a phase once and samples either source at it. The clip's own data for a bone
// wins over the blend, whose mix follows the current float value of the blend's parameter.
Vec3 Animator::StatePose(const AnimatorState& state, HumanBodyBones bone, double normalizedTime) const {
  const float phase = state.clip.Phase(normalizedTime);
  if (state.clip.HasBone(bone)) return state.clip.bones[static_cast<size_t>(bone)].Evaluate(phase);
  const float value = m_parameters[static_cast<size_t>(state.boneBlend.parameter)].floatValue;
  return state.boneBlend.Evaluate(bone, phase, value);
}

// Builds the pose from the base layer upward, starting from the standard pose, so each layer
// blends over the result of those below it. Without a controller the rig goes back to its standard
// pose.
void Animator::PoseRig() {
  if (!m_controller) {
    m_rig.ResetPose();
    return;
  }
  BonePositions pose = DefaultBonePositions();
  std::array<bool, kHumanBoneCount> given{};
  for (size_t l = 0; l < m_layers.size(); ++l) {
    const LayerRun& run = m_layers[l];
    // The base layer counts in full whatever weight its run holds; higher layers with no playing
    // state or no weight are skipped.
    const float layerWeight = l == 0 ? 1.0f : run.weight;
    if (run.current.state < 0 || layerWeight <= 0.0f) continue;
    const auto& states = m_controller->Layers()[l].states;
    const AnimatorState& current = states[static_cast<size_t>(run.current.state)];
    const AnimatorState* next = run.inTransition ? &states[static_cast<size_t>(run.next.state)] : nullptr;
    const float fade = TransitionWeight(run);
    for (int b = 0; b < kHumanBoneCount; ++b) {
      const auto bone = static_cast<HumanBodyBones>(b);
      const bool inCurrent = StatePoses(current, bone);
      const bool inNext = next && StatePoses(*next, bone);
      // A layer moves only the bones its states pose; the base layer's others keep the
      // standard pose, the higher layers' others what the layers below made.
      if (!inCurrent && !inNext) continue;
      const Vec3 below = pose[static_cast<size_t>(b)];
      Vec3 layerPose = inCurrent ? StatePose(current, bone, run.current.normalizedTime) : below;
      if (next) {
        // A side of the transition that does not pose the bone contributes the pose from below, so
        // the bone fades in from it or out to it instead of jumping.
        const Vec3 nextPose = inNext ? StatePose(*next, bone, run.next.normalizedTime) : below;
        layerPose = glm::mix(layerPose, nextPose, fade);
      }
      // With 1.0 below, 2.0 from the layer and a weight of 0.25, the coordinate becomes 1.25.
      pose[static_cast<size_t>(b)] = glm::mix(below, layerPose, layerWeight);
      // Tells SetPose which elbows and knees were posed, so that it computes only the others.
      given[static_cast<size_t>(b)] = true;
    }
  }
  m_rig.SetPose(pose, given);
}

// Each marked layer resets the goals, lets the listeners set them, then solves. Solving writes
// into the rig, so a later layer starts its goals from the limbs the earlier one left.
void Animator::RunIKPass(uint64_t generation) {
  for (int layer = 0; layer < LayerCount(); ++layer) {
    if (!m_controller->Layers()[static_cast<size_t>(layer)].ikPass) continue;
    m_rig.BeginPass();
    m_inIKPass = true;
    // Holding the shared pointer keeps this list alive for the whole loop, whatever a callback
    // does.
    const std::shared_ptr<const Listeners> lists = CurrentListeners();
    for (const auto& [listener, component] : lists->ik) {
      if (!component->IsActiveAndEnabled()) continue;
      listener->OnAnimatorIK(*this, layer);
      // A changed generation means the callback altered what this pass was working on, so the pass
      // ends without solving. The flag is cleared first, or goal setters would still be accepted
      // afterwards.
      if (m_generation != generation) {
        m_inIKPass = false;
        return;
      }
    }
    m_inIKPass = false;
    m_rig.Solve(layer == 0 ? 1.0f : m_layers[static_cast<size_t>(layer)].weight);
  }
}

// Gate for the goal setters. The warning is keyed by the setter's name, so each setter has its
// own.
bool Animator::AcceptIKCall(const char* what) const {
  if (m_inIKPass) return true;
  WarnOnce(StringToHash(what),
           Owner() + ": " + what +
               " ignored: inverse-kinematics goals are set from OnAnimatorIK, during the IK "
               "pass of a layer marked \"ikPass\"");
  return false;
}

// The rig works in the object's local space; the transform carries position and rotation out to
// world space.
BonePose Animator::GetBonePose(HumanBodyBones bone) const {
  const Transform& t = GetTransform();
  return {t.TransformPoint(m_rig.Position(bone)), t.Rotation() * m_rig.Rotation(bone)};
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& position) {
  if (AcceptIKCall("SetIKPosition"))
    m_rig.SetGoalPosition(goal, GetTransform().InverseTransformPoint(position));
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  if (AcceptIKCall("SetIKPositionWeight")) m_rig.SetGoalPositionWeight(goal, weight);
}

void Animator::SetIKRotation(AvatarIKGoal goal, const Quat& rotation) {
  // Removes the object's rotation from the world one: with both turned 90 degrees about the same
  // axis, the stored goal is the identity.
  if (AcceptIKCall("SetIKRotation"))
    m_rig.SetGoalRotation(goal, glm::inverse(GetTransform().Rotation()) * rotation);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  if (AcceptIKCall("SetIKRotationWeight")) m_rig.SetGoalRotationWeight(goal, weight);
}

// Unlike the setters, the goal getters are not gated. Before a listener sets a goal in a pass,
// this gives where the hand or foot already is.
Vec3 Animator::GetIKPosition(AvatarIKGoal goal) const {
  return GetTransform().TransformPoint(m_rig.GoalPosition(goal));
}

Quat Animator::GetIKRotation(AvatarIKGoal goal) const {
  return GetTransform().Rotation() * m_rig.GoalRotation(goal);
}

void Animator::SetLookAtPosition(const Vec3& position) {
  if (AcceptIKCall("SetLookAtPosition"))
    m_rig.SetLookAtPosition(GetTransform().InverseTransformPoint(position));
}

void Animator::SetLookAtWeight(float weight, float body, float head, float eyes, float clamp) {
  if (AcceptIKCall("SetLookAtWeight")) m_rig.SetLookAtWeights({weight, body, head, eyes, clamp});
}

}  // namespace platform
