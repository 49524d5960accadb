#pragma once
// AnimationClip: the timing of one animation as the simulation needs it: its length, whether
// it loops, its root motion, its events and where it puts the few humanoid bones the game
// reads back. There is no skinned skeleton; a clip says how long a motion lasts, how far it
// carries the object, when its events fall and where the hands, feet and head are.
// Clips are immutable once loaded and shared between every animator that plays them.

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationCurve.h"
#include "platform/animation/AssetReader.h"
#include "platform/animation/HumanoidRig.h"
#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace platform {

/// An event placed on a clip; listeners receive it by name when playback passes its time.
struct AnimationEvent {
  std::string name;
  float time = 0.0f;  ///< normalized time of one pass, 0..1
  std::string stringParameter;
  float floatParameter = 0.0f;
  int intParameter = 0;
};

/// Motion of the object's root over a stretch of playback, in the object's local frame.
struct RootMotionDelta {
  Vec3 position{0.0f};      ///< local units (the animator scales and rotates it into the world)
  float yawDegrees = 0.0f;  ///< turn about the local up axis, positive to the right
};

/// A curve per humanoid bone, over normalized time; an empty curve leaves the bone alone.
using BoneCurves = std::array<AnimationCurve<Vec3>, kHumanBoneCount>;

struct AnimationClip {
  std::string name;
  /// Seconds of one pass at speed 1; always > 0.
  float length = 1.0f;
  bool loop = false;
  /// Root velocity in local units per second of clip time, over normalized time.
  AnimationCurve<Vec3> velocity;
  /// Turn speed about local up, degrees per second of clip time, over normalized time.
  AnimationCurve<float> angularSpeedY;
  /// Sorted by time.
  std::vector<AnimationEvent> events;
  /// Bone positions in the root frame (local units, feet at y = 0), over normalized time; an
  /// empty curve leaves that bone to the standard pose.
  BoneCurves bones;

  bool HasRootMotion() const { return !velocity.Empty() || !angularSpeedY.Empty(); }
  bool HasBone(HumanBodyBones bone) const { return !bones[static_cast<size_t>(bone)].Empty(); }

  /// Root motion of playing from normalized time `from` to `to` (both may exceed 1). A looping
  /// clip repeats its curves every pass; a clip that does not loop stops moving at its ends.
  /// The position follows the turn made during the stretch. Playing backward (to < from)
  /// retraces the path: the motion of the stretch forward, undone. `addedVelocity` (local
  /// units per second) and `addedAngularSpeedY` (degrees per second) join the curves, as a
  /// state's parameter blend gives them.
  RootMotionDelta RootMotion(double from, double to, const Vec3& addedVelocity = Vec3(0.0f),
                             float addedAngularSpeedY = 0.0f) const;

  /// The phase of normalized time `normalizedTime` in one pass (0..1): its fraction for a
  /// looping clip, clamped to the pass for one that does not loop.
  float Phase(double normalizedTime) const;

  /// Calls `fire(event)` for every event whose time playback crosses going from `from` to `to`
  /// (from < time + k <= to for each pass k, or from <= ... when `includeFrom`). A looping clip
  /// fires its events once per pass; one that does not loop fires them on the first pass only.
  template <class Fire>
  void ForEachEventCrossed(double from, double to, bool includeFrom, Fire&& fire) const;

  /// Fields of a clip inside a JSON object ("length", "loop", "rootMotion", "events",
  /// "bones"); the caller checks the object's keys and reads "name".
  static void ReadFields(AssetReader& reader, const nlohmann::json& object, const std::string& pointer,
                         AnimationClip& clip);
  static const std::vector<std::string_view>& FieldNames();
  /// A "bones" object: bone name -> position or keys.
  static void ReadBones(AssetReader& reader, const nlohmann::json& bones, const std::string& pointer, BoneCurves& out);
  /// A curve over normalized time: a bare value (constant) or [{"time": t, "value": v}, ...].
  static bool ReadCurve(AssetReader& reader, const nlohmann::json& node, const std::string& pointer,
                        AnimationCurve<float>& out);
  static bool ReadCurve(AssetReader& reader, const nlohmann::json& node, const std::string& pointer,
                        AnimationCurve<Vec3>& out);

  /// A clip list: {"clips": [{"name": ..., "length": ..., ...}, ...]}.
  static Result<std::vector<std::shared_ptr<const AnimationClip>>> ListFromJson(const nlohmann::json& json,
                                                                               const std::string& source);
  static Result<std::vector<std::shared_ptr<const AnimationClip>>> LoadList(const std::filesystem::path& file);
};

template <class Fire>
void AnimationClip::ForEachEventCrossed(double from, double to, bool includeFrom, Fire&& fire) const {
  if (events.empty() || to < from || (to == from && !includeFrom)) return;
  // Passes whose event times may fall in the stretch; a clip that does not loop has only pass 0.
  const long long firstPass = std::max(0LL, static_cast<long long>(std::floor(from)) - 1);
  const long long lastPass = loop ? static_cast<long long>(std::floor(to)) : 0;
  for (long long pass = firstPass; pass <= lastPass; ++pass) {
    for (const AnimationEvent& e : events) {
      const double at = static_cast<double>(pass) + e.time;
      const bool afterFrom = includeFrom ? at >= from : at > from;
      if (afterFrom && at <= to) fire(e);
    }
  }
}

}  // namespace platform
