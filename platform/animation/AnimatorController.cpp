/*
 * Turns a JSON controller asset into a finished, read-only controller, then answers name lookups
 * on it and evaluates the blends its states hold. File and text input both end in one parser
 * object, which fills the controller in place and records problems in its reader instead of
 * stopping at the first. Order matters: parameters come before layers, and within a layer the
 * states are read and indexed before default state and transitions, because names are resolved to
 * indices as they are met. Those indices point into the parameter list or the layer's state list,
 * so neither may be reordered afterwards. Lookups go through hash maps built during parsing.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/animation/AssetReader.h"

namespace platform {

namespace {

using Json = nlohmann::json;

// Searched in both directions, by name when reading an asset and by value when wording a message,
// so a new type needs just one row here. The names are plain C strings because ParameterTypeName
// hands them out as they are.
constexpr std::pair<const char*, AnimatorParameterType> kParameterTypes[] = {
    {"float", AnimatorParameterType::Float},
    {"int", AnimatorParameterType::Int},
    {"bool", AnimatorParameterType::Bool},
    {"trigger", AnimatorParameterType::Trigger},
};

// The match is exact and case-sensitive. On failure `mode` keeps its earlier value, so the caller
// has to look at the result before using it.
bool ParseConditionMode(std::string_view text, AnimatorConditionMode& mode) {
  static constexpr std::pair<std::string_view, AnimatorConditionMode> kModes[] = {
      {"if", AnimatorConditionMode::If},           {"ifNot", AnimatorConditionMode::IfNot},
      {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
      {"equals", AnimatorConditionMode::Equals},   {"notEquals", AnimatorConditionMode::NotEquals},
  };
  for (const auto& [name, value] : kModes) {
    if (name == text) {
      mode = value;
      return true;
    }
  }
  return false;
}

/// Which modes a parameter type accepts, for validation and for messages.
bool ModeFits(AnimatorParameterType type, AnimatorConditionMode mode, const char*& allowed) {
  using M = AnimatorConditionMode;
  // `allowed` is set before the verdict is returned, so a caller that gets false can still list
  // the accepted modes in its message.
  switch (type) {
    case AnimatorParameterType::Trigger:
      allowed = "if";
      return mode == M::If;
    case AnimatorParameterType::Bool:
      allowed = "if, ifNot";
      return mode == M::If || mode == M::IfNot;
    case AnimatorParameterType::Float:
      allowed = "greater, less";
      return mode == M::Greater || mode == M::Less;
    case AnimatorParameterType::Int:
      allowed = "greater, less, equals, notEquals";
      return mode == M::Greater || mode == M::Less || mode == M::Equals || mode == M::NotEquals;
  }
  return false;
}

/// Dotted names: no empty segment.
bool ValidDottedName(std::string_view name) {
  // The empty test must come first, since front() and back() are undefined on an empty view.
  // "Climb.Up" passes, while ".Up", "Climb." and "Climb..Up" each contain an empty segment and are
  // refused.
  if (name.empty() || name.front() == '.' || name.back() == '.') return false;
  return name.find("..") == std::string_view::npos;
}

}  // namespace

const char* ParameterTypeName(AnimatorParameterType type) {
  for (const auto& [name, value] : kParameterTypes) {
    if (value == type) return name;
  }
  // Reached only by a value outside the table; callers paste the result into strings, so it must
  // never be null.
  return "float";
}

// `type` is written only on a match. ReadParameters relies on this: after an unknown type name the
// parameter still has its default type, Float.
bool ParseParameterType(std::string_view name, AnimatorParameterType& type) {
  for (const auto& [text, value] : kParameterTypes) {
    if (name == text) {
      type = value;
      return true;
    }
  }
  return false;
}

/// Reads one controller asset; a friend of AnimatorController so it fills the asset in place.
class AnimatorControllerParser {
 public:
  AnimatorControllerParser(const Json& json, const std::string& source) : m_json(json), m_reader(source) {}

  Result<AnimatorController::Shared> Run() {
    // Created non-const so the parser can fill it; the conversion to Shared on return makes it
    // const for everyone else.
    auto controller = std::make_shared<AnimatorController>();
    m_out = controller.get();
    // The stem of the source label is a fallback name, replaced when the asset has its own "name".
    // A source of "anims/hero.json" gives "hero".
    m_out->m_name = std::filesystem::path(m_reader.Source()).stem().string();
    if (m_reader.CheckObject(m_json, "", {"name", "parameters", "layers"})) {
      m_reader.Read(m_json, "", "name", m_out->m_name);
      ReadParameters();
      ReadLayers();
    }
    // The one place where recorded problems decide the outcome. The readers carry on after a
    // failure to gather more messages and may leave -1 indices or incomplete entries behind; this
    // test keeps such a controller from being returned.
    if (!m_reader.Ok()) return m_reader.Failure();
    return AnimatorController::Shared(std::move(controller));
  }

 private:
  void ReadParameters() {
    const Json* list = m_reader.Array(m_json, "", "parameters");
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
      const std::string ptr = AssetReader::Child("/parameters", i);
      const Json& node = (*list)[i];
      if (!m_reader.CheckObject(node, ptr, {"name", "type", "default"})) continue;
      AnimatorParameter p;
      if (m_reader.Read(node, ptr, "name", p.name, true) && p.name.empty()) {
        m_reader.Fail(AssetReader::Child(ptr, "name"), "a parameter needs a non-empty name");
      }
      p.hash = StringToHash(p.name);
      std::string type;
      if (m_reader.Read(node, ptr, "type", type, true)) {
        if (!ParseParameterType(type, p.type)) {
          m_reader.Fail(AssetReader::Child(ptr, "type"),
                        "unknown parameter type '" + type + "' (expected float, int, bool or trigger)");
        }
      }
      // The declared type decides how "default" is read, and just the matching default member of
      // the parameter is filled. The others keep their initial values.
      switch (p.type) {
        case AnimatorParameterType::Float: m_reader.Read(node, ptr, "default", p.defaultFloat); break;
        case AnimatorParameterType::Int: m_reader.Read(node, ptr, "default", p.defaultInt); break;
        case AnimatorParameterType::Bool: m_reader.Read(node, ptr, "default", p.defaultBool); break;
        case AnimatorParameterType::Trigger:
          if (AssetReader::Field(node, "default")) {
            m_reader.Fail(AssetReader::Child(ptr, "default"), "a trigger has no default (it starts unset)");
          }
          break;
      }
      if (!p.name.empty()) {
        // The size before the push_back is the position this parameter is about to take: with two
        // parameters stored, the third is indexed as 2. emplace leaves an existing entry alone, so
        // `it` then points at the earlier parameter.
        auto [it, fresh] = m_out->m_parameterIndex.emplace(p.hash, static_cast<int>(m_out->m_parameters.size()));
        if (!fresh) {
          const std::string& other = m_out->m_parameters[static_cast<size_t>(it->second)].name;
          // Lookups compare hashes alone, so two different names with the same hash could not be
          // told apart. They are refused just like a repeated name, but with a message that
          // explains why a rename is needed.
          m_reader.Fail(AssetReader::Child(ptr, "name"),
                        other == p.name ? "another parameter is already named '" + p.name + "'"
                                        : "'" + p.name + "' hashes like parameter '" + other + "'; rename one");
          // Skips the push_back as well, so the list gains no entry that the index does not know.
          continue;
        }
      }
      m_out->m_parameters.push_back(std::move(p));
    }
  }

  void ReadLayers() {
    const Json* list = m_reader.Array(m_json, "", "layers", true);
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
      const std::string ptr = AssetReader::Child("/layers", i);
      const Json& node = (*list)[i];
      // Both vectors grow before the node is checked, so a rejected layer still takes its slot.
      // That keeps m_layers, m_index and the JSON array in step, and lets `i` serve as the layer
      // index for all three.
      m_out->m_layers.emplace_back();
      m_out->m_index.emplace_back();
      if (!m_reader.CheckObject(node, ptr, {"name", "weight", "ikPass", "defaultState", "states",
                                            "anyStateTransitions"})) {
        continue;
      }
      ReadLayer(node, ptr, static_cast<int>(i));
    }
  }

  void ReadLayer(const Json& node, const std::string& ptr, int layerIndex) {
    // This reference is held through the whole method, so nothing called from here may add to
    // m_layers; growth could move the layers and leave it dangling.
    AnimatorLayer& layer = m_out->m_layers[static_cast<size_t>(layerIndex)];
    if (m_reader.Read(node, ptr, "name", layer.name, true)) {
      // A full path is the layer name, a dot and the state name. Barring dots from the layer name
      // makes the first dot the boundary; otherwise layer "A.B" with state "C" and layer "A" with
      // state "B.C" would both spell "A.B.C".
      if (layer.name.empty() || layer.name.find('.') != std::string::npos) {
        m_reader.Fail(AssetReader::Child(ptr, "name"), "a layer name must be non-empty and contain no '.'");
      }
      // Compares with earlier layers only, so of two equal names the later one is reported.
      // FindLayer returns the first match, which would make the later layer unreachable by name.
      for (int other = 0; other < layerIndex; ++other) {
        if (m_out->m_layers[static_cast<size_t>(other)].name == layer.name) {
          m_reader.Fail(AssetReader::Child(ptr, "name"), "another layer is already named '" + layer.name + "'");
        }
      }
    }
    layer.hash = StringToHash(layer.name);
    // Assigned before the read, so that an asset without "weight" keeps it. The range check below
    // runs only on a weight the asset supplies, and accepts both 0 and 1.
    layer.defaultWeight = layerIndex == 0 ? 1.0f : 0.0f;
    if (m_reader.Read(node, ptr, "weight", layer.defaultWeight) &&
        (layer.defaultWeight < 0.0f || layer.defaultWeight > 1.0f)) {
      m_reader.Fail(AssetReader::Child(ptr, "weight"), "a layer weight lies in 0..1");
    }
    m_reader.Read(node, ptr, "ikPass", layer.ikPass);

    // States first, so that transitions and the default state can name any of them.
    const Json* states = m_reader.Array(node, ptr, "states");
    const std::string statesPtr = AssetReader::Child(ptr, "states");
    if (states) {
      for (size_t s = 0; s < states->size(); ++s) {
        ReadState((*states)[s], AssetReader::Child(statesPtr, s), layer);
      }
    }
    // Must run after the last state is added and before the first ResolveState call, because
    // FindState consults these maps and not the state list itself.
    IndexLayer(layerIndex, statesPtr);

    std::string defaultState;
    // With no "defaultState" the first state in the list is used, and a layer without states keeps
    // -1. A name that does not resolve also gives -1, but that is reported and fails the load.
    if (m_reader.Read(node, ptr, "defaultState", defaultState)) {
      layer.defaultState = ResolveState(layerIndex, defaultState, AssetReader::Child(ptr, "defaultState"));
    } else if (!layer.states.empty()) {
      layer.defaultState = 0;
    }

    if (states) {
      // Second pass over the same JSON array. ReadState appends one state per element, even for a
      // rejected one, so element `s` and layer.states[s] belong together.
      for (size_t s = 0; s < states->size() && s < layer.states.size(); ++s) {
        const Json& stateNode = (*states)[s];
        const std::string statePtr = AssetReader::Child(statesPtr, s);
        if (const Json* list = m_reader.Array(stateNode, statePtr, "transitions")) {
          ReadTransitions(*list, AssetReader::Child(statePtr, "transitions"), layerIndex, false,
                          layer.states[s].transitions);
        }
      }
    }
    if (const Json* list = m_reader.Array(node, ptr, "anyStateTransitions")) {
      ReadTransitions(*list, AssetReader::Child(ptr, "anyStateTransitions"), layerIndex, true,
                      layer.anyStateTransitions);
    }
  }

  void ReadState(const Json& node, const std::string& ptr, AnimatorLayer& layer) {
    // "transitions" is listed although ReadLayer reads it later, because this check covers the
    // whole state object. The clip's own field names are appended below since clip data sits
    // directly in the state object, not in a nested one.
    std::vector<std::string_view> allowed = {"name",        "tag",        "speed",           "speedParameter",
                                             "transitions", "behaviours", "rootMotionBlend", "parameterCurves",
                                             "boneBlend"};
    for (std::string_view field : AnimationClip::FieldNames()) allowed.push_back(field);
    AnimatorState state;
    if (m_reader.CheckObject(node, ptr, allowed)) {
      if (m_reader.Read(node, ptr, "name", state.name, true) && !ValidDottedName(state.name)) {
        m_reader.Fail(AssetReader::Child(ptr, "name"),
                      "a state name must be non-empty, without empty segments between dots");
      }
      m_reader.Read(node, ptr, "tag", state.tag);
      m_reader.Read(node, ptr, "speed", state.speed);
      std::string speedParameter;
      if (m_reader.Read(node, ptr, "speedParameter", speedParameter)) {
        // Works because parameters are read before layers. The test for a negative index comes
        // first and protects the subscript that follows it.
        state.speedParameter = m_out->FindParameter(speedParameter);
        if (state.speedParameter < 0 ||
            m_out->m_parameters[static_cast<size_t>(state.speedParameter)].type != AnimatorParameterType::Float) {
          m_reader.Fail(AssetReader::Child(ptr, "speedParameter"),
                        "'" + speedParameter + "' is not a float parameter of this controller");
          state.speedParameter = -1;
        }
      }
      AnimationClip::ReadFields(m_reader, node, ptr, state.clip);
      ReadBehaviours(node, ptr, state);
      ReadRootMotionBlend(node, ptr, state);
      ReadParameterCurves(node, ptr, state);
      ReadBoneBlend(node, ptr, state);
    }
    // From here on the code also runs for a node that failed its check, so a placeholder state is
    // still appended and later states keep their positions.
    state.clip.name = state.name;
    state.fullPath = layer.name + "." + state.name;
    // For "Climb.Brace From Down" rfind gives 5, and substr(6) yields "Brace From Down". A name
    // without dots is its own short name.
    const size_t dot = state.name.rfind('.');
    state.shortName = dot == std::string::npos ? state.name : state.name.substr(dot + 1);
    state.nameHash = StringToHash(state.name);
    state.fullPathHash = StringToHash(state.fullPath);
    state.shortNameHash = StringToHash(state.shortName);
    state.tagHash = StringToHash(state.tag);
    layer.states.push_back(std::move(state));
  }

  void ReadBehaviours(const Json& node, const std::string& ptr, AnimatorState& state) {
    const Json* list = m_reader.Array(node, ptr, "behaviours");
    if (!list) return;
    for (size_t b = 0; b < list->size(); ++b) {
      const std::string bPtr = AssetReader::Child(AssetReader::Child(ptr, "behaviours"), b);
      const Json& entry = (*list)[b];
      // Checked by hand instead of with CheckObject, because a behaviour may carry fields of its
      // own choosing that no fixed list here could name. Only "type" is required.
      if (!entry.is_object()) {
        m_reader.Fail(bPtr, std::string("expected an object with a \"type\", got ") + AssetReader::Describe(entry));
        continue;
      }
      StateBehaviourDescriptor d;
      if (!m_reader.Read(entry, bPtr, "type", d.type, true)) continue;
      // Copies the entire entry, so the controller owns it and does not depend on the parsed
      // document staying alive. The descriptor's shared pointer is to const JSON, so holders can
      // share it without altering it.
      d.fields = std::make_shared<const Json>(entry);
      d.pointer = bPtr;
      state.behaviours.push_back(std::move(d));
    }
  }

  /// Index of the float parameter named at `ptr`, or -1 (reported).
  int FloatParameter(const std::string& name, const std::string& ptr) {
    const int index = m_out->FindParameter(name);
    if (index < 0 || m_out->m_parameters[static_cast<size_t>(index)].type != AnimatorParameterType::Float) {
      m_reader.Fail(ptr, "'" + name + "' is not a float parameter of this controller");
      return -1;
    }
    return index;
  }

  void ReadRootMotionBlend(const Json& node, const std::string& ptr, AnimatorState& state) {
    const Json* list = m_reader.Array(node, ptr, "rootMotionBlend");
    if (!list) return;
    const std::string listPtr = AssetReader::Child(ptr, "rootMotionBlend");
    for (size_t i = 0; i < list->size(); ++i) {
      const std::string bPtr = AssetReader::Child(listPtr, i);
      const Json& entry = (*list)[i];
      if (!m_reader.CheckObject(entry, bPtr, {"parameter", "keys"})) continue;
      RootMotionBlend blend;
      std::string parameter;
      if (m_reader.Read(entry, bPtr, "parameter", parameter, true)) {
        blend.parameter = FloatParameter(parameter, AssetReader::Child(bPtr, "parameter"));
      }
      const Json* keys = m_reader.Array(entry, bPtr, "keys", true);
      const std::string keysPtr = AssetReader::Child(bPtr, "keys");
      if (keys && keys->empty()) m_reader.Fail(keysPtr, "a blend needs at least one key");
      // The null test sits in the loop condition, so a missing or mistyped "keys" simply means no
      // iterations while the rest of the entry is still checked.
      for (size_t k = 0; keys && k < keys->size(); ++k) {
        const std::string kPtr = AssetReader::Child(keysPtr, k);
        const Json& keyNode = (*keys)[k];
        if (!m_reader.CheckObject(keyNode, kPtr, {"value", "velocity", "angularSpeedY"})) continue;
        RootMotionBlend::Key key;
        m_reader.Read(keyNode, kPtr, "value", key.value, true);
        m_reader.Read(keyNode, kPtr, "velocity", key.velocity);
        m_reader.Read(keyNode, kPtr, "angularSpeedY", key.angularSpeedY);
        // Evaluate walks the keys in ascending order and depends on this. Equal neighbours pass
        // the test and form a step: with keys at 0, 1, 1 and 2, the result jumps as the parameter
        // passes 1.
        if (!blend.keys.empty() && key.value < blend.keys.back().value) {
          m_reader.Fail(AssetReader::Child(kPtr, "value"), "keys must be sorted by value");
        }
        blend.keys.push_back(key);
      }
      // Stores a blend only with a resolved parameter and at least one key.
      // AnimatorState::HasRootMotion tests just whether this list is empty, so a useless entry
      // would make it answer true.
      if (blend.parameter >= 0 && !blend.keys.empty()) state.rootMotionBlend.push_back(std::move(blend));
    }
  }

  void ReadBoneBlend(const Json& node, const std::string& ptr, AnimatorState& state) {
    const Json* blendNode = AssetReader::Field(node, "boneBlend");
    // Without the field the state keeps its default blend, whose parameter of -1 makes
    // BoneBlend::Empty() true.
    if (!blendNode) return;
    const std::string bPtr = AssetReader::Child(ptr, "boneBlend");
    if (!m_reader.CheckObject(*blendNode, bPtr, {"parameter", "keys"})) return;
    BoneBlend blend;
    std::string parameter;
    if (m_reader.Read(*blendNode, bPtr, "parameter", parameter, true)) {
      blend.parameter = FloatParameter(parameter, AssetReader::Child(bPtr, "parameter"));
    }
    const Json* keys = m_reader.Array(*blendNode, bPtr, "keys", true);
    const std::string keysPtr = AssetReader::Child(bPtr, "keys");
    if (keys && keys->empty()) m_reader.Fail(keysPtr, "a blend needs at least one key");
    for (size_t k = 0; keys && k < keys->size(); ++k) {
      const std::string kPtr = AssetReader::Child(keysPtr, k);
      const Json& keyNode = (*keys)[k];
      if (!m_reader.CheckObject(keyNode, kPtr, {"value", "bones"})) continue;
      BoneBlend::Key key;
      m_reader.Read(keyNode, kPtr, "value", key.value, true);
      // "bones" is optional. Evaluate uses the standard pose for a bone whose curve is empty, so a
      // key can stand for the neutral pose at its parameter value.
      if (const Json* bones = AssetReader::Field(keyNode, "bones")) {
        AnimationClip::ReadBones(m_reader, *bones, AssetReader::Child(kPtr, "bones"), key.bones);
      }
      if (!blend.keys.empty() && key.value < blend.keys.back().value) {
        m_reader.Fail(AssetReader::Child(kPtr, "value"), "keys must be sorted by value");
      }
      blend.keys.push_back(std::move(key));
    }
    if (blend.parameter >= 0) state.boneBlend = std::move(blend);
  }

  void ReadParameterCurves(const Json& node, const std::string& ptr, AnimatorState& state) {
    const Json* curves = AssetReader::Field(node, "parameterCurves");
    if (!curves) return;
    const std::string curvesPtr = AssetReader::Child(ptr, "parameterCurves");
    if (!curves->is_object()) {
      m_reader.Fail(curvesPtr, std::string("expected an object of float parameter -> curve, got ") +
                                   AssetReader::Describe(*curves));
      return;
    }
    for (const auto& [name, value] : curves->items()) {
      const std::string cPtr = AssetReader::Child(curvesPtr, name);
      ParameterCurve curve;
      curve.parameter = FloatParameter(name, cPtr);
      // ReadCurve stands first in the condition so that the curve is checked even when the
      // parameter name was wrong, and both problems show up in one load.
      if (AnimationClip::ReadCurve(m_reader, value, cPtr, curve.curve) && curve.parameter >= 0) {
        state.parameterCurves.push_back(std::move(curve));
      }
    }
  }

  void IndexLayer(int layerIndex, const std::string& statesPtr) {
    const AnimatorLayer& layer = m_out->m_layers[static_cast<size_t>(layerIndex)];
    AnimatorController::LayerIndex& index = m_out->m_index[static_cast<size_t>(layerIndex)];
    for (size_t s = 0; s < layer.states.size(); ++s) {
      const AnimatorState& state = layer.states[s];
      const int id = static_cast<int>(s);
      const std::string namePtr = AssetReader::Child(AssetReader::Child(statesPtr, s), "name");
      // Names must be unique by hash within a layer, though the same name may appear on different
      // layers since each has its own maps. A clashing state is left out of all three.
      auto [byName, freshName] = index.byName.emplace(state.nameHash, id);
      if (!freshName) {
        const std::string& other = layer.states[static_cast<size_t>(byName->second)].name;
        m_reader.Fail(namePtr, other == state.name
                                   ? "another state of layer '" + layer.name + "' is already named '" + state.name + "'"
                                   : "'" + state.name + "' hashes like state '" + other + "'; rename one");
        continue;
      }
      index.byFullPath.emplace(state.fullPathHash, id);
      // Short names may repeat across groups. With "Climb.Idle" and "Swim.Idle", the second
      // emplace finds "Idle" taken and overwrites the first state's index with kAmbiguous; a third
      // one leaves it that way. Real indices start at 0, so the marker cannot be mistaken for a
      // state.
      auto [byShort, freshShort] = index.byShortName.emplace(state.shortNameHash, id);
      if (!freshShort) byShort->second = AnimatorController::kAmbiguous;
    }
  }

  int ResolveState(int layerIndex, const std::string& name, const std::string& ptr) {
    const int found = m_out->FindState(layerIndex, name);
    const std::string& layerName = m_out->m_layers[static_cast<size_t>(layerIndex)].name;
    // The ambiguous marker is turned into -1 here, so stored destinations and default states hold
    // either a real index or -1, never -2.
    if (found == AnimatorController::kAmbiguous) {
      m_reader.Fail(ptr, "'" + name + "' is the short name of several states of layer '" + layerName +
                             "'; give the state's name with its group");
      return -1;
    }
    if (found < 0) m_reader.Fail(ptr, "no state '" + name + "' on layer '" + layerName + "'");
    return found;
  }

  void ReadTransitions(const Json& list, const std::string& ptr, int layerIndex, bool anyState,
                       std::vector<AnimatorTransition>& out) {
    std::vector<std::string_view> allowed = {"to", "conditions", "exitTime", "duration", "normalizedDuration",
                                             "offset"};
    // Only any-state transitions may carry this field; on an ordinary transition it stays off the
    // accepted list.
    if (anyState) allowed.push_back("canTransitionToSelf");
    for (size_t t = 0; t < list.size(); ++t) {
      const std::string tPtr = AssetReader::Child(ptr, t);
      const Json& node = list[t];
      if (!m_reader.CheckObject(node, tPtr, allowed)) continue;
      AnimatorTransition tr;
      std::string to;
      if (m_reader.Read(node, tPtr, "to", to, true)) {
        tr.destination = ResolveState(layerIndex, to, AssetReader::Child(tPtr, "to"));
      }
      // The result of the read doubles as the flag, so the mere presence of a readable "exitTime"
      // switches it on. Without one, exitTime keeps its default but hasExitTime says not to use
      // it.
      tr.hasExitTime = m_reader.Read(node, tPtr, "exitTime", tr.exitTime);
      if (tr.hasExitTime && tr.exitTime < 0.0f) {
        m_reader.Fail(AssetReader::Child(tPtr, "exitTime"), "an exit time is a normalized time >= 0");
      }
      // Both fields write to the same member, and the flag says which unit it holds.
      // "normalizedDuration": 0.1 stores 0.1 with fixedDuration false; with neither field the
      // defaults stand, 0.25 seconds.
      const bool fixed = m_reader.Read(node, tPtr, "duration", tr.duration);
      if (m_reader.Read(node, tPtr, "normalizedDuration", tr.duration)) {
        tr.fixedDuration = false;
        if (fixed) {
          m_reader.Fail(AssetReader::Child(tPtr, "normalizedDuration"),
                        "give either \"duration\" (seconds) or \"normalizedDuration\", not both");
        }
      }
      if (tr.duration < 0.0f) m_reader.Fail(tPtr, "a transition duration cannot be negative");
      m_reader.Read(node, tPtr, "offset", tr.offset);
      if (anyState) m_reader.Read(node, tPtr, "canTransitionToSelf", tr.canTransitionToSelf);
      if (const Json* conditions = m_reader.Array(node, tPtr, "conditions")) {
        for (size_t c = 0; c < conditions->size(); ++c) {
          ReadCondition((*conditions)[c], AssetReader::Child(AssetReader::Child(tPtr, "conditions"), c), tr);
        }
      }
      // Looks at the JSON and not at tr.conditions, which stays empty if each condition was
      // rejected. Those rejections already have their own messages, and complaining about missing
      // conditions as well would mislead. An empty array counts as none given, so it needs an exit
      // time beside it.
      const Json* conditionsNode = AssetReader::Field(node, "conditions");
      const bool conditionsGiven = conditionsNode && conditionsNode->is_array() && !conditionsNode->empty();
      if (!conditionsGiven && !tr.hasExitTime) {
        m_reader.Fail(tPtr, "a transition needs conditions or an exit time, or it would fire at once, every time");
      }
      out.push_back(std::move(tr));
    }
  }

  void ReadCondition(const Json& node, const std::string& ptr, AnimatorTransition& tr) {
    if (!m_reader.CheckObject(node, ptr, {"parameter", "mode", "threshold"})) return;
    AnimatorCondition c;
    std::string parameter;
    if (!m_reader.Read(node, ptr, "parameter", parameter, true)) return;
    c.parameter = m_out->FindParameter(parameter);
    if (c.parameter < 0) {
      m_reader.Fail(AssetReader::Child(ptr, "parameter"), "no parameter '" + parameter + "' in this controller");
      return;
    }
    const AnimatorParameter& p = m_out->m_parameters[static_cast<size_t>(c.parameter)];
    // Float and int conditions need both a mode and a threshold. Bool and trigger conditions may
    // omit the mode, which then stays at the default If, meaning true or set.
    const bool needsThreshold = p.type == AnimatorParameterType::Float || p.type == AnimatorParameterType::Int;
    std::string mode;
    if (m_reader.Read(node, ptr, "mode", mode, needsThreshold)) {
      if (!ParseConditionMode(mode, c.mode)) {
        m_reader.Fail(AssetReader::Child(ptr, "mode"),
                      "unknown mode '" + mode + "' (expected if, ifNot, greater, less, equals or notEquals)");
        return;
      }
    } else if (needsThreshold) {
      return;
    }
    const char* allowed = "";
    if (!ModeFits(p.type, c.mode, allowed)) {
      m_reader.Fail(AssetReader::Child(ptr, "mode"), "mode '" + mode + "' does not fit " + ParameterTypeName(p.type) +
                                                         " parameter '" + p.name + "' (expected " + allowed + ")");
      return;
    }
    if (needsThreshold) {
      if (!m_reader.Read(node, ptr, "threshold", c.threshold, true)) return;
      // The threshold is stored as a float even for int parameters, so whole values are checked
      // for explicitly: 2.5 has a floor of 2 and is refused, while -3 equals its floor and passes.
      if (p.type == AnimatorParameterType::Int && c.threshold != std::floor(c.threshold)) {
        m_reader.Fail(AssetReader::Child(ptr, "threshold"), "an int parameter is compared with a whole number");
      }
    } else if (AssetReader::Field(node, "threshold")) {
      m_reader.Fail(AssetReader::Child(ptr, "threshold"),
                    std::string("a ") + ParameterTypeName(p.type) + " condition takes no threshold");
    }
    tr.conditions.push_back(c);
  }

  // Held by reference, so the JSON value must outlive the parser. FromJson meets this by building
  // and running the parser within a single expression.
  const Json& m_json;
  AssetReader m_reader;
  // Borrowed from the shared pointer that Run creates; the read methods dereference it without a
  // check, so they may be called only from within Run.
  AnimatorController* m_out = nullptr;
};

Result<AnimatorController::Shared> AnimatorController::Load(const std::filesystem::path& file) {
  auto json = AssetReader::ParseFile(file);
  if (!json) return json.GetError();
  // generic_string writes forward slashes on every platform, which keeps the source label in
  // messages uniform. Run also takes the fallback name from this label.
  return FromJson(json.Value(), file.generic_string());
}

Result<AnimatorController::Shared> AnimatorController::FromJson(const nlohmann::json& json, const std::string& source) {
  return AnimatorControllerParser(json, source).Run();
}

Result<AnimatorController::Shared> AnimatorController::Parse(std::string_view text, const std::string& source) {
  auto json = AssetReader::ParseText(text, source);
  if (!json) return json.GetError();
  return FromJson(json.Value(), source);
}

RootMotionBlend::Key RootMotionBlend::Evaluate(float parameterValue) const {
  if (keys.empty()) return {};
  // Outside the keyed range the end key is returned whole, including its own `value`. Between keys
  // the result carries parameterValue there instead.
  if (parameterValue <= keys.front().value) return keys.front();
  if (parameterValue >= keys.back().value) return keys.back();
  // Finds the first key not below the parameter. The two returns above ensure that the first key
  // is below it and the last one is above it, so the search can start at 1 and stops before the
  // end.
  size_t hi = 1;
  while (keys[hi].value < parameterValue) ++hi;
  const Key& a = keys[hi - 1];
  const Key& b = keys[hi];
  const float span = b.value - a.value;
  if (span <= 0.0f) return b;
  // With keys at 0 and 2 and forward velocities of 0 and 4, a parameter of 0.5 gives t = 0.25 and
  // a velocity of 1.
  const float t = (parameterValue - a.value) / span;
  Key out;
  out.value = parameterValue;
  out.velocity = a.velocity + (b.velocity - a.velocity) * t;
  out.angularSpeedY = a.angularSpeedY + (b.angularSpeedY - a.angularSpeedY) * t;
  return out;
}

bool BoneBlend::Poses(HumanBodyBones bone) const {
  // Without a parameter the blend is inactive, whatever its keys contain.
  if (parameter < 0) return false;
  return std::any_of(keys.begin(), keys.end(),
                     [bone](const Key& key) { return !key.bones[static_cast<size_t>(bone)].Empty(); });
}

Vec3 BoneBlend::Evaluate(HumanBodyBones bone, float phase, float parameterValue) const {
  const auto b = static_cast<size_t>(bone);
  const Vec3 standing = DefaultBonePositions()[b];
  // The fallback is chosen per key, so a bone posed in just one of two neighbouring keys eases
  // between that pose and the standard one. If the upper key alone has a curve, a parameter a
  // quarter of the way up gives three parts standard pose to one part curve.
  auto at = [&](const Key& key) { return key.bones[b].Empty() ? standing : key.bones[b].Evaluate(phase); };
  if (keys.empty()) return standing;
  if (parameterValue <= keys.front().value) return at(keys.front());
  if (parameterValue >= keys.back().value) return at(keys.back());
  size_t hi = 1;
  while (keys[hi].value < parameterValue) ++hi;
  const Key& lo = keys[hi - 1];
  const Key& up = keys[hi];
  const float span = up.value - lo.value;
  if (span <= 0.0f) return at(up);
  return glm::mix(at(lo), at(up), (parameterValue - lo.value) / span);
}

int AnimatorController::FindParameter(int hash) const {
  auto it = m_parameterIndex.find(hash);
  return it == m_parameterIndex.end() ? kNotFound : it->second;
}

int AnimatorController::FindLayer(std::string_view name) const {
  for (size_t i = 0; i < m_layers.size(); ++i) {
    // Compares the text itself, so layers whose names share a hash are still told apart here.
    if (m_layers[i].name == name) return static_cast<int>(i);
  }
  return kNotFound;
}

int AnimatorController::FindState(int layer, int hash) const {
  // Guards the subscript below: an out-of-range layer gives the same answer as an unknown state.
  // m_index has one entry per layer, so one bounds test serves both.
  if (layer < 0 || layer >= LayerCount()) return kNotFound;
  const LayerIndex& index = m_index[static_cast<size_t>(layer)];
  // The more specific spellings win. With states "Idle" and "Climb.Idle" the short name "Idle" is
  // ambiguous, yet looking up "Idle" finds the first state because byName is tried before
  // byShortName.
  if (auto it = index.byFullPath.find(hash); it != index.byFullPath.end()) return it->second;
  if (auto it = index.byName.find(hash); it != index.byName.end()) return it->second;
  // This may return kAmbiguous, so callers should test for a negative result and not only for
  // kNotFound before using it as an index.
  if (auto it = index.byShortName.find(hash); it != index.byShortName.end()) return it->second;
  return kNotFound;
}

}  // namespace platform
