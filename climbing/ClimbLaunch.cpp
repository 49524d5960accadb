/*
 * Works out launch velocities from a jump's height and speed limits, under a vertical gravity the
 * caller passes in. Solve times a low and a high arc to one target, ChooseBest picks among such
 * results, and PointOnPath samples the flight a velocity produces. Nothing is stored between
 * calls, so a launch and its path agree only when given the same gravity.
 */
#include "climbing/ClimbLaunch.h"

#include <cmath>

namespace game {

using platform::Vec3;

float JumpParameters::VerticalSpeed(float gravity) const { return std::sqrt(m_MaxJumpHeight * (-2.0f * gravity)); }

namespace launch {

Vec3 Horizontal(const Vec3& v) { return {v.x, 0.0f, v.z}; }

namespace {

/// Time to rise to an apex `apex` above the start and fall back to `dy` above it.
float FlightTime(float apex, float dy, float gravity) {
  // Real only while gravity is negative, apex is not below zero and dy does not exceed apex; Solve
  // rejects the non-finite results.
  return std::sqrt(-2.0f * apex / gravity) + std::sqrt(2.0f * (dy - apex) / gravity);
}

float InLineScore(const Vec3& launchOrigin, const LaunchData& data, const Vec3& targetDirection) {
  return platform::math::Dot(targetDirection, platform::math::Normalized(Horizontal(data.target - launchOrigin)));
}

}  // namespace

float MaxHorizontalDistance(float horizontalSpeed, float verticalSpeed, float gravity) {
  const float s = std::sqrt(horizontalSpeed * horizontalSpeed + verticalSpeed * verticalSpeed);
  if (s <= 0.0f) return 0.0f;
  const float theta = std::asin(verticalSpeed / s);
  // Equals 2 * horizontal * vertical / |gravity|: speeds 3 and 4 under -10 give 2.4.
  return std::fabs(s * s * std::sin(2.0f * theta) / gravity);
}

LaunchData FixedLaunch(const JumpParameters& p, const Vec3& horizontalDir, float gravity) {
  return {horizontalDir * p.HorizontalSpeed + platform::math::Up() * p.VerticalSpeed(gravity), Vec3(0.0f), 0.0f,
          false};
}

LaunchData Solve(const Vec3& start, const Vec3& target, const JumpParameters& p, float gravity) {
  const LaunchData none{Vec3(0.0f), target, -1.0f, false};
  const Vec3 d = target - start;
  const float dy = d.y;
  const Vec3 dh = Horizontal(d);
  const float hmax = p.m_MaxJumpHeight;
  if (dy - hmax > 0.0f) return none;
  // dy is at most hmax here, so the clamped apex never lies below the target.
  const float h = std::clamp(dy, p.m_MinJumpHeight, hmax);
  const float tMax = FlightTime(hmax, dy, gravity);
  const float tH = FlightTime(h, dy, gravity);
  // Without a downward gravity there is no arc (the times come out infinite or undefined).
  if (!std::isfinite(tMax) || !std::isfinite(tH) || tMax <= 0.0f) return none;
  const Vec3 vMax = dh / tMax;
  const Vec3 vH = tH > 0.0f ? dh / tH : Vec3(0.0f);
  // The highest arc lasts longest and so needs the least horizontal speed; if it is too fast, the
  // low one is too.
  if (platform::math::Length(vMax) > p.HorizontalSpeed) return none;
  const bool low = tH < tMax && platform::math::Length(vH) <= p.HorizontalSpeed;
  const Vec3 v = low ? vH : vMax;
  const float apex = low ? h : hmax;
  const float sign = gravity >= 0.0f ? 1.0f : -1.0f;
  return {Vec3(v.x, -sign * std::sqrt(-2.0f * gravity * apex), v.z), target, low ? tH : tMax, true};
}

// The result refers into `all`, so that storage must outlive it.
const LaunchData& ChooseBest(const Vec3& launchOrigin, std::span<const LaunchData> all, const Vec3& targetDirection) {
  const LaunchData* best = &all.front();
  for (const LaunchData& e : all) {
    if (e.target.y > best->target.y) best = &e;
  }
  // Kept fixed while best changes, so the height band cannot drift down: with targets at 3.0, 2.85
  // and 2.7, the last stays out.
  const float topY = best->target.y;
  float bestScore = InLineScore(launchOrigin, *best, targetDirection);
  for (const LaunchData& e : all) {
    if (std::fabs(e.target.y - topY) >= 0.2f) continue;
    const float score = InLineScore(launchOrigin, e, targetDirection);
    if (score > bestScore) {
      best = &e;
      bestScore = score;
    }
  }
  return *best;
}

Vec3 PointOnPath(const Vec3& start, const Vec3& velocity, float t, float gravity) {
  return start + velocity * t + platform::math::Up() * (gravity * t * t * 0.5f);
}

}  // namespace launch
}  // namespace game
