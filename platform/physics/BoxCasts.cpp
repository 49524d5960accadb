#include "platform/physics/BoxCasts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::detail {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

/// Where the line a + t v enters and leaves the box of half extents `half` (local frame), and
/// the axis of the entering face. False when it misses the box entirely.
bool Slab(const Vec3& a, const Vec3& v, const Vec3& half, float& enter, float& leave, int& axis) {
  enter = -kInf;
  leave = kInf;
  axis = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(v[i]) < 1e-12f) {
      if (std::abs(a[i]) > half[i]) return false;
      continue;
    }
    const float inv = 1.0f / v[i];
    float t1 = (-half[i] - a[i]) * inv;
    float t2 = (half[i] - a[i]) * inv;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      axis = i;
    }
    leave = std::min(leave, t2);
    if (enter > leave) return false;
  }
  return true;
}

/// First t >= 0 at which a + t v is `radius` from the point c; false when never.
bool RaySphere(const Vec3& a, const Vec3& v, const Vec3& c, float radius, float& t) {
  const Vec3 m = a - c;
  const float vv = glm::dot(v, v);
  const float b = glm::dot(m, v);
  const float k = glm::dot(m, m) - radius * radius;
  if (k > 0.0f && b > 0.0f) return false;  // outside and moving away
  const float disc = b * b - vv * k;
  if (disc < 0.0f || vv <= 0.0f) return false;
  t = std::max(0.0f, (-b - std::sqrt(disc)) / vv);
  return true;
}

/// First t >= 0 at which a + t v is `radius` from the segment s0..s1 (a capsule); false when
/// never. `a` is outside the capsule.
bool RayCapsule(const Vec3& a, const Vec3& v, const Vec3& s0, const Vec3& s1, float radius, float& t) {
  const Vec3 d = s1 - s0;
  const Vec3 m = a - s0;
  const float dd = glm::dot(d, d);
  const float md = glm::dot(m, d);
  const float nd = glm::dot(v, d);
  const float nn = glm::dot(v, v);
  const float mn = glm::dot(m, v);
  const float qa = dd * nn - nd * nd;
  const float k = glm::dot(m, m) - radius * radius;
  const float qc = dd * k - md * md;
  auto ends = [&] {
    float t0 = kInf, t1 = kInf;
    const bool h0 = RaySphere(a, v, s0, radius, t0);
    const bool h1 = RaySphere(a, v, s1, radius, t1);
    if (!h0 && !h1) return false;
    t = std::min(h0 ? t0 : kInf, h1 ? t1 : kInf);
    return true;
  };
  // Along the axis, or already within the infinite cylinder (beyond an end): the end spheres.
  if (qa <= 1e-12f * dd * nn || qc < 0.0f) return ends();
  const float qb = dd * mn - nd * md;
  const float disc = qb * qb - qa * qc;
  if (disc < 0.0f) return false;
  const float tc = (-qb - std::sqrt(disc)) / qa;
  const float s = md + tc * nd;
  if (s >= 0.0f && s <= dd) {
    if (tc < 0.0f) return false;
    t = tc;
    return true;
  }
  return RaySphere(a, v, s < 0.0f ? s0 : s1, radius, t);
}

}  // namespace

std::optional<BoxCastHit> CastRayAgainstBox(const Vec3& origin, const Vec3& delta, const Vec3& center,
                                            const Quat& rotation, const Vec3& half) {
  const Quat inverse = glm::conjugate(rotation);
  const Vec3 a = inverse * (origin - center);
  const Vec3 v = inverse * delta;
  if (std::abs(a.x) <= half.x && std::abs(a.y) <= half.y && std::abs(a.z) <= half.z) return std::nullopt;
  float enter = 0.0f, leave = 0.0f;
  int axis = 0;
  if (!Slab(a, v, half, enter, leave, axis) || enter < 0.0f || enter > 1.0f) return std::nullopt;
  Vec3 n(0.0f);
  n[axis] = v[axis] > 0.0f ? -1.0f : 1.0f;
  BoxCastHit hit;
  hit.fraction = enter;
  hit.point = origin + delta * enter;
  hit.normal = rotation * n;
  return hit;
}

std::optional<BoxCastHit> CastSphereAgainstBox(const Vec3& origin, float radius, const Vec3& delta,
                                               const Vec3& center, const Quat& rotation, const Vec3& core,
                                               float margin) {
  const Quat inverse = glm::conjugate(rotation);
  const Vec3 a = inverse * (origin - center);
  const Vec3 v = inverse * delta;
  const float reach = radius + margin;
  auto contact = [&](float t, bool starts) {
    const Vec3 q = a + v * t;
    const Vec3 onCore = glm::clamp(q, -core, core);
    const Vec3 away = q - onCore;
    const float length = glm::length(away);
    Vec3 n;
    if (length > 1e-7f) {
      n = away / length;
    } else {
      // The centre is inside the core: out through the nearest face.
      const Vec3 depth = core - glm::abs(q);
      const int axis = depth.x <= depth.y && depth.x <= depth.z ? 0 : (depth.y <= depth.z ? 1 : 2);
      n = Vec3(0.0f);
      n[axis] = q[axis] < 0.0f ? -1.0f : 1.0f;
    }
    BoxCastHit hit;
    hit.fraction = t;
    hit.normal = rotation * n;
    hit.point = center + rotation * (onCore + n * margin);
    hit.startsTouching = starts;
    return hit;
  };

  const Vec3 outside = a - glm::clamp(a, -core, core);
  if (glm::dot(outside, outside) <= reach * reach) return contact(0.0f, true);

  // The core grown by the reach, sharp: where the path enters it says which part of the
  // rounded box it meets (a face, an edge's cylinder, a corner's sphere).
  float enter = 0.0f, leave = 0.0f;
  int axis = 0;
  if (!Slab(a, v, core + Vec3(reach), enter, leave, axis) || leave < 0.0f || enter > 1.0f) return std::nullopt;
  enter = std::max(enter, 0.0f);
  const Vec3 q = a + v * enter;
  int below = 0, above = 0;
  for (int i = 0; i < 3; ++i) {
    if (q[i] < -core[i]) below |= 1 << i;
    if (q[i] > core[i]) above |= 1 << i;
  }
  const int outsideAxes = below | above;
  const int count = (outsideAxes & 1) + ((outsideAxes >> 1) & 1) + ((outsideAxes >> 2) & 1);
  if (count <= 1) return contact(enter, false);

  // The corner of the core nearest the entry point. Past an edge (two axes outside): that edge's
  // capsule; past a corner (three): the capsules of the three edges that meet there.
  Vec3 corner;
  for (int i = 0; i < 3; ++i) corner[i] = (above >> i) & 1 ? core[i] : -core[i];
  float best = kInf;
  for (int i = 0; i < 3; ++i) {
    const bool along = count == 3 || !((outsideAxes >> i) & 1);
    if (!along) continue;
    Vec3 from = corner;
    Vec3 to = corner;
    if (count == 3) {
      to[i] = -corner[i];
    } else {
      from[i] = -core[i];
      to[i] = core[i];
    }
    float t = 0.0f;
    if (RayCapsule(a, v, from, to, reach, t)) best = std::min(best, t);
  }
  if (!(best <= 1.0f)) return std::nullopt;
  return contact(best, false);
}

}  // namespace platform::detail
