#pragma once
// MotorGeometry: the character motor's pure geometry, as free functions of plain values, so
// each rule is tested by a table of cases without a World. The system and the abilities call
// these with their own state; the climbing family adds its sweeps and arcs the same way.

#include "platform/core/Math.h"

namespace game {

/// What moving ground does to a character standing on it during one physics step.
struct GroundCarry {
  /// Displacement to apply, units.
  platform::Vec3 deltaPos{0.0f};
  /// Turn to apply about world up, degrees.
  float deltaYAngle = 0.0f;
};

/// The carry by ground that moved from (`lastGroundPos`, `lastYaw`) to (`groundPos`, `groundYaw`)
/// (yaws in degrees) for a character at `character`: the ground's own displacement plus the
/// sideways carry of a point at the character's horizontal distance from the ground's pivot as
/// the ground turns. Ground that jumped further than `maxJump` carries nothing (the turn is
/// still applied).
GroundCarry MovingGroundCarry(const platform::Vec3& character, const platform::Vec3& groundPos,
                              const platform::Vec3& lastGroundPos, float groundYaw, float lastYaw, float maxJump);

/// The two sphere centres of the capsule the obstacle cast sweeps.
struct CapsuleEnds {
  platform::Vec3 bottom{0.0f};
  platform::Vec3 top{0.0f};
};

/// The obstacle cast's capsule for a character whose feet are at `feet`: sphere centres
/// 2 x `radius` and `height` - `radius` above the feet along `up`, all lifted by `skin` so the
/// floor the character rests in is not swept.
CapsuleEnds ObstacleCapsuleEnds(const platform::Vec3& feet, const platform::Vec3& up, float radius, float height,
                                float skin);

/// A ceiling whose sphere-cast distance above the feet is `distance` leaves room only for
/// crawling: it lies above the crawling height `crawlHeight` by at most `band`.
bool InCrawlBand(float distance, float crawlHeight, float band);

}  // namespace game
