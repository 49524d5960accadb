#pragma once
// Vector and rotation types of the engine: glm underneath, with the conventions the game
// expects. The world is y-up and left-handed the way scene authors think of it: +z is
// "forward", +x is "right". Euler angles are in degrees and apply z, then x, then y.

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Linear RGBA colour, each channel 0..1.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
  bool operator==(const Color&) const = default;
};

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;

inline Vec3 Forward() { return {0, 0, 1}; }
inline Vec3 Up() { return {0, 1, 0}; }
inline Vec3 Right() { return {1, 0, 0}; }
inline Quat Identity() { return Quat(1, 0, 0, 0); }

inline float Length(const Vec3& v) { return glm::length(v); }
inline float SqrLength(const Vec3& v) { return glm::dot(v, v); }
inline float Dot(const Vec3& a, const Vec3& b) { return glm::dot(a, b); }
inline Vec3 Cross(const Vec3& a, const Vec3& b) { return glm::cross(a, b); }
inline float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

/// Unit vector, or zero when the input is too short to have a direction.
inline Vec3 Normalized(const Vec3& v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0.0f);
}

inline Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal) {
  const float sq = glm::dot(planeNormal, planeNormal);
  if (sq < kEpsilon) return v;
  return v - planeNormal * (glm::dot(v, planeNormal) / sq);
}

inline Vec3 Project(const Vec3& v, const Vec3& onNormal) {
  const float sq = glm::dot(onNormal, onNormal);
  if (sq < kEpsilon) return Vec3(0.0f);
  return onNormal * (glm::dot(v, onNormal) / sq);
}

/// Unsigned angle between two vectors in degrees (0..180).
inline float Angle(const Vec3& from, const Vec3& to) {
  const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  const float c = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

/// Signed angle in degrees from `from` to `to` around `axis`.
inline float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  const float unsignedAngle = Angle(from, to);
  const float sign = glm::dot(axis, glm::cross(from, to)) < 0.0f ? -1.0f : 1.0f;
  return unsignedAngle * sign;
}

inline Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  if (len <= maxDelta || len < kEpsilon) return target;
  return current + d / len * maxDelta;
}

inline float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

/// One step of a critically damped spring from `current` toward `target`: it takes about
/// `smoothTime` seconds to arrive and never passes the target. `velocity` is the spring's
/// state (units/s), carried from one call to the next by the caller; `deltaTime` is the step
/// in seconds. The closed form is expanded to third order so any step length stays stable.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime);

/// Rotation from Euler angles in degrees, applied z first, then x, then y.
inline Quat Euler(const Vec3& degrees) {
  const Quat qx = glm::angleAxis(degrees.x * kDeg2Rad, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(degrees.y * kDeg2Rad, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(degrees.z * kDeg2Rad, Vec3(0, 0, 1));
  return qy * qx * qz;
}
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }

/// Euler angles in degrees (each 0..360) of a rotation, the inverse of Euler().
Vec3 ToEuler(const Quat& q);

inline Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, Normalized(axis));
}

/// Rotation whose forward (+z) looks along `forward` with its up as close to `up` as possible.
/// A zero forward gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

/// Shortest rotation taking direction `from` onto direction `to`.
Quat FromToRotation(const Vec3& from, const Vec3& to);

inline Quat Slerp(const Quat& a, const Quat& b, float t) {
  return glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f));
}

/// Angle in degrees between two rotations.
inline float Angle(const Quat& a, const Quat& b) {
  const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

inline Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle < kEpsilon) return to;
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

inline Vec3 Rotate(const Quat& q, const Vec3& v) { return q * v; }

}  // namespace math
}  // namespace platform
