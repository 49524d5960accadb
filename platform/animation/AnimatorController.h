#pragma once
// AnimatorController: the immutable, shareable asset behind an Animator. It declares the
// parameters (float, int, bool, trigger), the layers with their default weight and default
// state, the states of each layer (name, tag, clip timing, speed, root motion, events, state
// behaviours) and the transitions between them. Loaded from JSON (see README.md for the
// format); every Animator that uses it keeps its own runtime state.
//
// Names: a state's name is its path inside its layer and may itself be dotted for grouping
// ("Climb.Brace From Down"); its full path is layer name + "." + name
// ("Base Layer.Climb.Brace From Down"); its short name is the last dotted segment
// ("Brace From Down"). Lookups accept any of the three.

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/StringToHash.h"
#include "platform/core/Result.h"

namespace platform {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

/// The name a controller asset writes for a parameter type ("float", "int", "bool",
/// "trigger"), and back; one table serves the reader, its messages and the Animator's warnings.
const char* ParameterTypeName(AnimatorParameterType type);
/// False when `name` is none of the four.
bool ParseParameterType(std::string_view name, AnimatorParameterType& type);

struct AnimatorParameter {
  std::string name;
  int hash = 0;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode {
  If,         ///< bool is true / trigger is set
  IfNot,      ///< bool is false
  Greater,    ///< float or int above the threshold
  Less,       ///< float or int below the threshold
  Equals,     ///< int equal to the threshold
  NotEquals,  ///< int different from the threshold
};

struct AnimatorCondition {
  int parameter = -1;  ///< index into AnimatorController::Parameters()
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  int destination = -1;  ///< state index within the layer
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  /// Normalized time of the source. Below 1 it is reached once per pass; from 1 on it holds
  /// from that time onward.
  float exitTime = 1.0f;
  /// Duration in seconds when fixed, else in normalized time of the source.
  bool fixedDuration = true;
  float duration = 0.25f;
  /// Normalized time at which the destination starts.
  float offset = 0.0f;
  /// Any-state transitions only: may restart the state that is already current.
  bool canTransitionToSelf = false;
};

/// A state behaviour named by the asset, made by the factory registered for `type`
/// (AnimationService::RegisterStateBehaviour) when an Animator binds the controller.
struct StateBehaviourDescriptor {
  std::string type;
  /// The behaviour's JSON object, "type" included.
  std::shared_ptr<const nlohmann::json> fields;
  /// Where it sits in the asset, for messages.
  std::string pointer;
};

/// Root motion that a float parameter selects, added to the state's clip curves: velocity and
/// turn speed keyed by the parameter's value, linear between keys, held flat outside. A walk
/// that speeds up with "Forward" and turns with "Turn" is two of these.
struct RootMotionBlend {
  struct Key {
    float value = 0.0f;       ///< the parameter's value
    Vec3 velocity{0.0f};      ///< local units per second of clip time
    float angularSpeedY = 0.0f;  ///< degrees per second of clip time, positive to the right
  };
  int parameter = -1;     ///< index into AnimatorController::Parameters(), a float
  std::vector<Key> keys;  ///< sorted by value, never empty

  /// Velocity and turn speed at `parameterValue`.
  Key Evaluate(float parameterValue) const;
};

/// Bone poses that a float parameter selects: each key is a set of bone curves (over the
/// state's normalized time) at one value of the parameter; between two keys the poses mix
/// linearly, outside them the nearest key holds. A bone one key leaves out takes the standard
/// pose in that key. An idle, a walk cycle and a run cycle keyed by "Forward" make a gait.
struct BoneBlend {
  struct Key {
    float value = 0.0f;
    BoneCurves bones;
  };
  int parameter = -1;     ///< index into AnimatorController::Parameters(), a float; -1: none
  std::vector<Key> keys;  ///< sorted by value

  bool Empty() const { return parameter < 0 || keys.empty(); }
  /// Whether any key poses `bone`.
  bool Poses(HumanBodyBones bone) const;
  /// The pose of `bone` at `phase` (0..1 of a pass) with the parameter at `parameterValue`.
  Vec3 Evaluate(HumanBodyBones bone, float phase, float parameterValue) const;
};

/// A float parameter that the state writes while it plays, over its normalized time (a curve
/// saying which foot leads, for instance).
struct ParameterCurve {
  int parameter = -1;  ///< index into AnimatorController::Parameters(), a float
  AnimationCurve<float> curve;
};

struct AnimatorState {
  std::string name;      ///< path inside the layer ("Climb.Brace From Down")
  std::string fullPath;  ///< layer name + "." + name
  std::string shortName; ///< last dotted segment of the name
  std::string tag;
  int nameHash = 0;
  int fullPathHash = 0;
  int shortNameHash = 0;
  int tagHash = 0;
  AnimationClip clip;
  /// Playback speed; multiplied by the float parameter `speedParameter` when that is >= 0.
  float speed = 1.0f;
  int speedParameter = -1;
  std::vector<AnimatorTransition> transitions;
  std::vector<StateBehaviourDescriptor> behaviours;
  /// Summed onto the clip's root motion.
  std::vector<RootMotionBlend> rootMotionBlend;
  std::vector<ParameterCurve> parameterCurves;
  /// Bone poses keyed by a parameter, for the bones the clip does not pose itself.
  BoneBlend boneBlend;

  bool HasRootMotion() const { return clip.HasRootMotion() || !rootMotionBlend.empty(); }
};

struct AnimatorLayer {
  std::string name;
  int hash = 0;
  /// 1 for the base layer unless given; 0 for the others.
  float defaultWeight = 0.0f;
  /// Run the inverse-kinematics hook for this layer after its states are evaluated.
  bool ikPass = false;
  int defaultState = -1;  ///< -1 only when the layer has no states
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyStateTransitions;
};

class AnimatorController {
 public:
  using Shared = std::shared_ptr<const AnimatorController>;
  static constexpr int kNotFound = -1;
  /// FindState: a short name shared by several states of the layer.
  static constexpr int kAmbiguous = -2;

  /// Read a controller file. Errors name the file, the JSON pointer and what was expected.
  static Result<Shared> Load(const std::filesystem::path& file);
  /// Build from a parsed JSON value; `source` names it in messages.
  static Result<Shared> FromJson(const nlohmann::json& json, const std::string& source = "controller");
  /// Parse JSON text.
  static Result<Shared> Parse(std::string_view text, const std::string& source = "controller");

  /// The asset's "name", else the file's stem, else the source label.
  const std::string& Name() const { return m_name; }

  const std::vector<AnimatorParameter>& Parameters() const { return m_parameters; }
  /// Index of the parameter with that name hash, or kNotFound.
  int FindParameter(int hash) const;
  int FindParameter(std::string_view name) const { return FindParameter(StringToHash(name)); }

  const std::vector<AnimatorLayer>& Layers() const { return m_layers; }
  int LayerCount() const { return static_cast<int>(m_layers.size()); }
  int FindLayer(std::string_view name) const;

  /// Index of the state on `layer` whose full path, name or short name hashes to `hash`
  /// (tried in that order), kAmbiguous for a short name several states share, else kNotFound.
  int FindState(int layer, int hash) const;
  int FindState(int layer, std::string_view name) const { return FindState(layer, StringToHash(name)); }

 private:
  friend class AnimatorControllerParser;
  struct LayerIndex {
    std::unordered_map<int, int> byFullPath;
    std::unordered_map<int, int> byName;
    std::unordered_map<int, int> byShortName;  // kAmbiguous where shared
  };

  std::string m_name;
  std::vector<AnimatorParameter> m_parameters;
  std::unordered_map<int, int> m_parameterIndex;
  std::vector<AnimatorLayer> m_layers;
  std::vector<LayerIndex> m_index;
};

}  // namespace platform
