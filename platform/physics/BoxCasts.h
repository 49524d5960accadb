#pragma once
// Exact casts against a box, for the queries that meet boxes most: rays, and spheres swept by
// the character's ground, crouch and crawl checks. They give what Bullet's general convex tests
// give for these shapes, closed-form instead of iterated:
//  - a ray meets the box as Bullet's ray test sees it, sharp corners at the full half extents;
//    Bullet's iteration stops up to 0.01 short of the surface (and may report a ray that passes
//    that close), this one does not;
//  - a sphere meets the box as Bullet's convex sweep sees it: the box's core (half extents less
//    the margin) rounded by the margin, grown by the sphere's radius; the two agree within
//    0.002 units on 99% of casts.
// Pure geometry, world space; the physics queries call them in place of Bullet's per-object
// test when the target's shape is a box.

#include <optional>

#include "platform/core/Math.h"

namespace platform::detail {

struct BoxCastHit {
  /// Of the cast vector, 0..1; 0 when the sphere touches the box at its start.
  float fraction = 0.0f;
  /// On the box's surface (margin included), at the moment of contact.
  Vec3 point{0.0f};
  /// Unit, from the box towards the caster.
  Vec3 normal{0.0f};
  /// The sphere touched or overlapped the box at its start (its distance <= radius + margin).
  bool startsTouching = false;
};

/// A ray from `origin` along `delta` against a box at `center` turned by `rotation`, of half
/// extents `half`. Nothing when the origin is inside the box or the ray ends before it.
std::optional<BoxCastHit> CastRayAgainstBox(const Vec3& origin, const Vec3& delta, const Vec3& center,
                                            const Quat& rotation, const Vec3& half);

/// A sphere of `radius` moving from `origin` along `delta` against a box at `center` turned by
/// `rotation`, whose core of half extents `core` is rounded by `margin`.
std::optional<BoxCastHit> CastSphereAgainstBox(const Vec3& origin, float radius, const Vec3& delta,
                                               const Vec3& center, const Quat& rotation, const Vec3& core,
                                               float margin);

}  // namespace platform::detail
