/*
 * Turns JSON into animation clips and works out how far a clip's root motion carries a character
 * between two normalized times. ListFromJson reads each entry's name and hands the rest to
 * ReadFields, which sends curves through one shared template. Problems gather in the AssetReader
 * while reading goes on, and only at the end does any of them turn the whole list into a failure.
 * RootMotion then steps through the finished velocity and turn curves in short slices.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Root motion is integrated in slices no longer than this much normalized time, so a curve
// with a few keys and a turn are followed closely even over a long frame.
constexpr double kRootMotionSlice = 1.0 / 32.0;

// Writes `out` only when the whole node was read, so after a failure the curve keeps what it held;
// the reader has been told why.
template <class T>
bool ReadCurveOf(AssetReader& reader, const nlohmann::json& node, const std::string& pointer,
               AnimationCurve<T>& out) {
  // A constant is written as the bare value; a curve as [{"time": t, "value": v}, ...].
  auto readValue = [&](const nlohmann::json& v, const std::string& ptr, T& value) {
    if constexpr (std::is_same_v<T, Vec3>) {
      return reader.ReadVec3(v, ptr, value);
    } else {
      if (!v.is_number()) {
        reader.Fail(ptr, std::string("expected a number, got ") + AssetReader::Describe(v));
        return false;
      }
      value = v.get<float>();
      return true;
    }
  };
  // A bare Vec3 is itself an array, so its first element decides: [0, 0, 2] is a constant, an
  // array starting with an object is a list of keys. An empty array counts as a constant for Vec3
  // and is left to ReadVec3; for float it fails the check below.
  const bool constant = std::is_same_v<T, Vec3> ? (node.is_array() && (node.empty() || !node[0].is_object()))
                                                : !node.is_array();
  if (constant) {
    T value{};
    if (!readValue(node, pointer, value)) return false;
    out = AnimationCurve<T>::Constant(value);
    return true;
  }
  if (!node.is_array() || node.empty()) {
    reader.Fail(pointer, std::string("expected a value or a non-empty array of keys {\"time\", \"value\"}, got ") +
                             AssetReader::Describe(node));
    return false;
  }
  std::vector<typename AnimationCurve<T>::Key> keys;
  bool ok = true;
  for (size_t i = 0; i < node.size(); ++i) {
    const std::string keyPtr = AssetReader::Child(pointer, i);
    if (!reader.CheckObject(node[i], keyPtr, {"time", "value"})) {
      ok = false;
      continue;
    }
    typename AnimationCurve<T>::Key key;
    // The read stands left of && so that it still runs, and reports, after an earlier key has
    // failed.
    ok = reader.Read(node[i], keyPtr, "time", key.time, true) && ok;
    const nlohmann::json* value = AssetReader::Field(node[i], "value");
    if (!value) {
      reader.Fail(AssetReader::Child(keyPtr, "value"), "missing required field 'value'");
      ok = false;
    } else {
      ok = readValue(*value, AssetReader::Child(keyPtr, "value"), key.value) && ok;
    }
    if (key.time < 0.0f || key.time > 1.0f) {
      reader.Fail(AssetReader::Child(keyPtr, "time"), "key time must lie in 0..1 (normalized time of one pass)");
      ok = false;
    }
    // Equal times pass, which lets two keys at 0.5 form a step; 0.5 followed by 0.4 is refused.
    if (!keys.empty() && key.time < keys.back().time) {
      reader.Fail(AssetReader::Child(keyPtr, "time"), "keys must be sorted by time");
      ok = false;
    }
    keys.push_back(key);
  }
  if (ok) out = AnimationCurve<T>(std::move(keys));
  return ok;
}

}  // namespace

// Sums the motion in the frame of the heading at `from`: each slice's velocity is turned by the
// yaw gathered so far, and yaw adds up without being wrapped at 360. The added velocity and turn
// go through the same steps as the clip's own.
RootMotionDelta AnimationClip::RootMotion(double from, double to, const Vec3& addedVelocity,
                                         float addedAngularSpeedY) const {
  RootMotionDelta delta;
  const bool added = addedVelocity != Vec3(0.0f) || addedAngularSpeedY != 0.0f;
  if (!HasRootMotion() && !added) return delta;
  // Swapping the ends makes the recursion go just one level deep. With no turn, a forward step of
  // (0, 0, 2) becomes (0, 0, -2).
  if (to < from) {
    // Backward: start where the forward stretch ends and walk it back to its start, so the
    // step is the forward one undone, seen from the heading at its end.
    const RootMotionDelta forward = RootMotion(to, from, addedVelocity, addedAngularSpeedY);
    delta.yawDegrees = -forward.yawDegrees;
    delta.position = math::AngleAxis(delta.yawDegrees, math::Up()) * -forward.position;
    return delta;
  }
  // Without a loop there is motion only within the one pass: 0.9 to 1.2 counts as 0.9 to 1.0, and
  // 1.1 to 1.3 shrinks to nothing. The added velocity is cut off in the same way.
  if (!loop) {
    from = std::clamp(from, 0.0, 1.0);
    to = std::clamp(to, 0.0, 1.0);
  }
  if (to <= from) return delta;
  // Slice edges also fall on the curves' keys, so a step in a curve is followed exactly.
  std::vector<float> edges;
  for (const auto& k : velocity.Keys()) edges.push_back(k.time);
  for (const auto& k : angularSpeedY.Keys()) edges.push_back(k.time);
  // The search below stops at the first edge past t, so the keys of both curves must be in one
  // order.
  std::sort(edges.begin(), edges.end());
  double t = from;
  while (t < to) {
    const double pass = loop ? std::floor(t) : 0.0;
    // A slice stops at the end of its pass, so none spans the loop's seam: from 1.98 the step
    // bound is 2.01125, but the slice ends at 2.0 and the next one starts pass 2 at phase 0.
    double end = std::min({to, pass + 1.0, t + kRootMotionSlice});
    for (const float e : edges) {
      const double edge = pass + e;
      // The margin keeps rounding from offering the edge just reached again, which would give a
      // slice of almost no length.
      if (edge > t + 1e-9 && edge < end) {
        end = edge;
        break;
      }
    }
    // Both curves are sampled at the middle, away from keys at the slice's ends. With a length of
    // 2 s, a full slice lasts 0.0625 s; at 90 degrees per second it turns 5.625 degrees and moves
    // along the heading at half that.
    const double mid = 0.5 * (t + end);
    const float phase = static_cast<float>(mid - pass);
    const float seconds = static_cast<float>((end - t) * length);
    const float turn = (angularSpeedY.Evaluate(phase) + addedAngularSpeedY) * seconds;
    // Move along the heading at the middle of the slice, so a turning walk curves.
    const Quat heading = math::AngleAxis(delta.yawDegrees + turn * 0.5f, math::Up());
    delta.position += heading * ((velocity.Evaluate(phase) + addedVelocity) * seconds);
    delta.yawDegrees += turn;
    t = end;
  }
  return delta;
}

bool AnimationClip::ReadCurve(AssetReader& reader, const nlohmann::json& node, const std::string& pointer,
                              AnimationCurve<float>& out) {
  return ReadCurveOf(reader, node, pointer, out);
}

bool AnimationClip::ReadCurve(AssetReader& reader, const nlohmann::json& node, const std::string& pointer,
                              AnimationCurve<Vec3>& out) {
  return ReadCurveOf(reader, node, pointer, out);
}

// Looping uses floor, so times before zero also land in the pass: 2.25 gives 0.25 and -0.25 gives
// 0.75. At exactly 1.0 a loop is back at 0, while other clips stay on 1.
float AnimationClip::Phase(double normalizedTime) const {
  if (loop) return static_cast<float>(normalizedTime - std::floor(normalizedTime));
  return static_cast<float>(std::clamp(normalizedTime, 0.0, 1.0));
}

void AnimationClip::ReadBones(AssetReader& reader, const nlohmann::json& bones, const std::string& bonesPtr,
                              BoneCurves& out) {
  if (!bones.is_object()) {
    reader.Fail(bonesPtr, std::string("expected an object of bone name -> position, got ") + AssetReader::Describe(bones));
    return;
  }
  for (const auto& [name, value] : bones.items()) {
    const std::optional<HumanBodyBones> bone = FindBone(name);
    if (!bone) {
      reader.Fail(AssetReader::Child(bonesPtr, name), "unknown bone '" + name + "' (expected Hips, Spine, Chest, "
                                                      "Neck, Head, LeftEye, RightEye, Left/Right + UpperArm, "
                                                      "LowerArm, Hand, UpperLeg, LowerLeg or Foot)");
      continue;
    }
    ReadCurveOf(reader, value, AssetReader::Child(bonesPtr, name), out[static_cast<size_t>(*bone)]);
  }
}

// ReadFields does not look for stray fields itself, so its caller checks the object against these
// names first, as ListFromJson does after adding "name" to a copy.
const std::vector<std::string_view>& AnimationClip::FieldNames() {
  static const std::vector<std::string_view> kNames = {"length", "loop", "rootMotion", "events", "bones"};
  return kNames;
}

void AnimationClip::ReadFields(AssetReader& reader, const nlohmann::json& object, const std::string& pointer,
                               AnimationClip& clip) {
  if (reader.Read(object, pointer, "length", clip.length) && !(clip.length > 0.0f)) {
    reader.Fail(AssetReader::Child(pointer, "length"), "length must be greater than 0 seconds");
    clip.length = 1.0f;
  }
  reader.Read(object, pointer, "loop", clip.loop);

  if (const nlohmann::json* root = AssetReader::Field(object, "rootMotion")) {
    const std::string rootPtr = AssetReader::Child(pointer, "rootMotion");
    if (reader.CheckObject(*root, rootPtr, {"velocity", "angularSpeedY"})) {
      if (const nlohmann::json* v = AssetReader::Field(*root, "velocity")) {
        ReadCurveOf(reader, *v, AssetReader::Child(rootPtr, "velocity"), clip.velocity);
      }
      if (const nlohmann::json* w = AssetReader::Field(*root, "angularSpeedY")) {
        ReadCurveOf(reader, *w, AssetReader::Child(rootPtr, "angularSpeedY"), clip.angularSpeedY);
      }
    }
  }

  if (const nlohmann::json* bones = AssetReader::Field(object, "bones")) {
    ReadBones(reader, *bones, AssetReader::Child(pointer, "bones"), clip.bones);
  }

  if (const nlohmann::json* events = reader.Array(object, pointer, "events")) {
    const std::string eventsPtr = AssetReader::Child(pointer, "events");
    for (size_t i = 0; i < events->size(); ++i) {
      const std::string ptr = AssetReader::Child(eventsPtr, i);
      const nlohmann::json& node = (*events)[i];
      if (!reader.CheckObject(node, ptr, {"name", "time", "string", "float", "int"})) continue;
      AnimationEvent e;
      reader.Read(node, ptr, "name", e.name, true);
      if (reader.Read(node, ptr, "time", e.time, true) && (e.time < 0.0f || e.time > 1.0f)) {
        reader.Fail(AssetReader::Child(ptr, "time"), "event time must lie in 0..1 (normalized time of one pass)");
      }
      reader.Read(node, ptr, "string", e.stringParameter);
      reader.Read(node, ptr, "float", e.floatParameter);
      reader.Read(node, ptr, "int", e.intParameter);
      if (e.name.empty() && AssetReader::Field(node, "name")) {
        reader.Fail(AssetReader::Child(ptr, "name"), "an event needs a non-empty name");
      }
      clip.events.push_back(std::move(e));
    }
    // Stable, so events at the same time keep the order they have in the file.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
}

// A clip with problems still joins the list, so later names are compared with it; the check at the
// end then discards them all.
Result<std::vector<std::shared_ptr<const AnimationClip>>> AnimationClip::ListFromJson(const nlohmann::json& json,
                                                                                     const std::string& source) {
  AssetReader reader(source);
  std::vector<std::shared_ptr<const AnimationClip>> clips;
  if (reader.CheckObject(json, "", {"clips"})) {
    if (const nlohmann::json* list = reader.Array(json, "", "clips", true)) {
      std::vector<std::string_view> allowed = FieldNames();
      allowed.push_back("name");
      for (size_t i = 0; i < list->size(); ++i) {
        const std::string ptr = AssetReader::Child("/clips", i);
        const nlohmann::json& node = (*list)[i];
        if (!reader.CheckObject(node, ptr, allowed)) continue;
        auto clip = std::make_shared<AnimationClip>();
        if (reader.Read(node, ptr, "name", clip->name, true) && clip->name.empty()) {
          reader.Fail(AssetReader::Child(ptr, "name"), "a clip needs a non-empty name");
        }
        for (const auto& other : clips) {
          // Unnamed clips are left out of the comparison, or two of them would be reported as
          // duplicates.
          if (!clip->name.empty() && other->name == clip->name) {
            reader.Fail(AssetReader::Child(ptr, "name"), "another clip is already named '" + clip->name + "'");
          }
        }
        ReadFields(reader, node, ptr, *clip);
        clips.push_back(std::move(clip));
      }
    }
  }
  if (!reader.Ok()) return reader.Failure();
  return clips;
}

// A parse error is passed on as it is, before any clip is read.
Result<std::vector<std::shared_ptr<const AnimationClip>>> AnimationClip::LoadList(const std::filesystem::path& file) {
  auto json = AssetReader::ParseFile(file);
  if (!json) return json.GetError();
  return ListFromJson(json.Value(), file.generic_string());
}

}  // namespace platform
