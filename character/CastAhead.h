#pragma once
// CastAhead: the all-hits shape casts of the character's look-ahead tests (the obstacle cast
// of FreeOnMove, the ledge search of the climbing family).
//
// An all-hits shape cast reports each collider it already touches where it starts at distance
// 0, with a zero point and the reversed direction as its normal. Such a hit says nothing about
// what lies ahead (neither where the surface is nor how steep), and the collider it names is
// mostly what the character stands in or leans on. These casts drop those hits, so a test
// judges only the surfaces the sweep reaches.

#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"

namespace game {

/// A hit of a collider the cast touched at its very start (distance 0 and a zero point).
bool IsStartOverlap(const platform::RaycastHit& hit);

/// CapsuleCastAll without start overlaps, in the engine's order (by distance). Triggers are ignored.
std::vector<platform::RaycastHit> CapsuleCastAhead(platform::PhysicsWorld& physics, const platform::Vec3& point1,
                                                   const platform::Vec3& point2, float radius,
                                                   const platform::Vec3& direction, float length, int layerMask);
/// SphereCastAll without start overlaps, in the engine's order (by distance). Triggers are ignored.
std::vector<platform::RaycastHit> SphereCastAhead(platform::PhysicsWorld& physics, const platform::Vec3& origin,
                                                  float radius, const platform::Vec3& direction, float length,
                                                  int layerMask);

}  // namespace game
