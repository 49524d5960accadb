/*
 * Both casts run the engine's all-hits query and pass the result through one filter, so they share
 * a single definition of a start overlap.
 */
#include "character/CastAhead.h"

#include <algorithm>

namespace game {

namespace {

std::vector<platform::RaycastHit> WithoutStartOverlaps(std::vector<platform::RaycastHit> hits) {
  // remove_if keeps the hits that stay in their order, so the engine's sorting by distance
  // survives.
  hits.erase(std::remove_if(hits.begin(), hits.end(), IsStartOverlap), hits.end());
  return hits;
}

}  // namespace

bool IsStartOverlap(const platform::RaycastHit& hit) {
  // Both parts matter: a hit at distance 0 with a real contact point is kept, and so is one at the
  // world origin reached after some travel.
  return hit.distance <= 0.0f && hit.point == platform::Vec3(0.0f);
}

std::vector<platform::RaycastHit> CapsuleCastAhead(platform::PhysicsWorld& physics, const platform::Vec3& point1,
                                                   const platform::Vec3& point2, float radius,
                                                   const platform::Vec3& direction, float length, int layerMask) {
  return WithoutStartOverlaps(physics.CapsuleCastAll(point1, point2, radius, direction, length, layerMask,
                                                     platform::QueryTriggerInteraction::Ignore));
}

std::vector<platform::RaycastHit> SphereCastAhead(platform::PhysicsWorld& physics, const platform::Vec3& origin,
                                                  float radius, const platform::Vec3& direction, float length,
                                                  int layerMask) {
  return WithoutStartOverlaps(
      physics.SphereCastAll(origin, radius, direction, length, layerMask, platform::QueryTriggerInteraction::Ignore));
}

}  // namespace game
