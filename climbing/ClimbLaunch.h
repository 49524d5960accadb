#pragma once
// The ballistic launches of the climb jump as free functions of the gravity: the speeds of a
// jump parameter set, the fixed launch, the solved launch to a target (low or high arc within
// the set's height and horizontal speed limits) and the choice among several solved launches.
// No physics queries here; the target search that feeds these lives in ClimbJump.

#include <span>
#include <utility>
#include <string>

#include "platform/core/Math.h"

namespace game {

/// One kind of jump: the animation state it plays, the apex heights a solved launch may use
/// above its launch point, its horizontal speed limit and the natural length of its clip.
struct JumpParameters {
  std::string m_AnimationState;
  float m_MinJumpHeight = 0.0f;
  float m_MaxJumpHeight = 0.0f;
  float HorizontalSpeed = 0.0f;
  float clipDuration = -1.0f;

  JumpParameters() = default;
  JumpParameters(std::string state, float minJump, float maxJump, float speed)
      : m_AnimationState(std::move(state)), m_MinJumpHeight(minJump), m_MaxJumpHeight(maxJump), HorizontalSpeed(speed) {}

  /// Upward launch speed whose apex lies m_MaxJumpHeight above the launch point, under the
  /// vertical gravity `gravity` (negative in normal play).
  float VerticalSpeed(float gravity) const;
};

/// A launch: the velocity given at take-off, the point it aims the grab point at and the flight
/// time to it (-1 when the solution failed, 0 for a fixed launch). The all-zero value means
/// that nothing was found.
struct LaunchData {
  platform::Vec3 initialVelocity{0.0f};
  platform::Vec3 target{0.0f};
  float timeToTarget = 0.0f;
  bool foundSolution = false;

  LaunchData() = default;
  LaunchData(const platform::Vec3& launchVelocity, const platform::Vec3& targetPoint, float timeToReach, bool found)
      : initialVelocity(launchVelocity), target(targetPoint), timeToTarget(timeToReach), foundSolution(found) {}
};

namespace launch {

/// `v` with its vertical part removed (not normalised).
platform::Vec3 Horizontal(const platform::Vec3& v);

/// Flat-ground range of a launch with horizontal speed `horizontalSpeed` and vertical speed
/// `verticalSpeed`.
float MaxHorizontalDistance(float horizontalSpeed, float verticalSpeed, float gravity);

/// The launch of a parameter set alone, with no target: along `horizontalDir` at its
/// horizontal speed and up at its vertical speed.
LaunchData FixedLaunch(const JumpParameters& p, const platform::Vec3& horizontalDir, float gravity);

/// The launch that brings a point at `start` to `target` within the set's limits: the low arc
/// (apex = the height difference clamped to the set's heights) when it is quicker than the
/// highest arc and within the horizontal speed; else the highest arc when that is within it;
/// else no solution (velocity zero, time -1).
LaunchData Solve(const platform::Vec3& start, const platform::Vec3& target, const JumpParameters& p, float gravity);

/// The best of several solved launches (not empty): the highest target, and among targets
/// within 0.2 of that height the one most in line with `targetDirection` seen from
/// `launchOrigin`; ties keep the earlier entry.
const LaunchData& ChooseBest(const platform::Vec3& launchOrigin, std::span<const LaunchData> all,
                             const platform::Vec3& targetDirection);

/// The point reached `t` seconds after leaving `start` with `velocity`.
platform::Vec3 PointOnPath(const platform::Vec3& start, const platform::Vec3& velocity, float t, float gravity);

}  // namespace launch
}  // namespace game
