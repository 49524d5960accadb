#include "platform/core/Math.h"

namespace platform::math {

namespace {
float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0.0f) d += 360.0f;
  return d;
}
}  // namespace

Vec3 ToEuler(const Quat& q) {
  // Inverse of Euler(): rotation matrix R = Ry * Rx * Rz.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; element (row 1, col 2) = -sin(x)
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put all the remaining turn into y.
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {WrapDegrees(x * kRad2Deg), WrapDegrees(y * kRad2Deg), WrapDegrees(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = Normalized(forward);
  if (SqrLength(f) < kEpsilon) return Identity();
  Vec3 r = glm::cross(up, f);
  if (SqrLength(r) < kEpsilon) {
    // Looking straight along up: pick any right axis perpendicular to forward.
    r = glm::cross(std::abs(f.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1), f);
    r = glm::cross(f, r);
    r = glm::normalize(glm::cross(r, f));
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  const Vec3 a = Normalized(from);
  const Vec3 b = Normalized(to);
  if (SqrLength(a) < kEpsilon || SqrLength(b) < kEpsilon) return Identity();
  const float d = glm::dot(a, b);
  if (d < -0.999999f) {
    Vec3 axis = glm::cross(Vec3(1, 0, 0), a);
    if (SqrLength(axis) < kEpsilon) axis = glm::cross(Vec3(0, 1, 0), a);
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  return glm::rotation(a, b);
}


namespace {

/// The critically damped spring both SmoothDamps follow: its stiffness and the decay of one
/// step (a polynomial fit of exp(-omega * dt)).
struct Spring {
  float omega;
  float decay;
};
Spring SpringFor(float smoothTime, float deltaTime) {
  const float omega = 2.0f / std::max(1e-4f, smoothTime);
  const float x = omega * deltaTime;
  return {omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  const auto [omega, decay] = SpringFor(smoothTime, deltaTime);
  const float change = current - target;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = 0.0f;
  }
  return out;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime) {
  const auto [omega, decay] = SpringFor(smoothTime, deltaTime);
  const Vec3 change = current - target;
  const Vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  Vec3 out = target + (change + temp) * decay;
  if (glm::dot(target - current, out - target) > 0.0f) {
    out = target;
    velocity = Vec3(0.0f);
  }
  return out;
}

}  // namespace platform::math
