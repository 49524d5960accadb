#pragma once
// WallClimbGeometry: the pure pieces of the free wall climb as functions of numbers and
// directions, so each is tested by a table without a World: the climb speed from the stick and
// the cycle's phase, the direction the wall rays take, the bend test, the holding place on the
// wall and the side hop a jump press asks for.

#include "climbing/ClimbJump.h"
#include "platform/core/Math.h"

namespace game::wallclimb {

using platform::Vec3;

/// Stick values within this of zero count as no vertical input.
inline constexpr float kInputDeadZone = 0.2f;
/// A wall whose normal at either side probe differs from the feet probe's by more than this
/// (the dot product falls below it) bends away and is not climbed.
inline constexpr float kMinBendDot = 0.75f;
/// Before the grab the rays aim at the nearest wall unless it lies further than this from the
/// facing, degrees.
inline constexpr float kMaxAimAngle = 100.0f;

/// -1 below -kInputDeadZone, +1 above kInputDeadZone, else 0.
float ClimbSpeedFromInput(float verticalInput);

/// The speed of a cycle with no input: it runs on at `lastMultiplier` until its `phase` (the
/// fractional normalised time) is within 0.1 of `stopPhase` or at most 0.05 (a cycle's start),
/// and only there comes to rest (0).
float ClimbSpeedWithoutInput(float phase, float stopPhase, float lastMultiplier);

/// The direction of the wall rays: `toNearest` (the horizontal offset to the nearest wall point),
/// unless it lies more than kMaxAimAngle about world up from `forward`, then `forward`.
Vec3 WallRayDirection(const Vec3& forward, const Vec3& toNearest);

/// The surface turns away within the side probes: either side normal's dot product with the
/// feet probe's normal is below kMinBendDot.
bool WallBends(const Vec3& bottomNormal, const Vec3& leftNormal, const Vec3& rightNormal);

/// Where the character is held: `offset` out from the wall hit along its normal, at height `y`.
Vec3 HoldingPlace(const Vec3& hitPoint, const Vec3& hitNormal, float offset, float y);

/// The hop a jump press asks for at rest on the wall (`climbSpeed` 0): Right beyond +0.2
/// sideways, Left beyond -0.2, else Noone (also whenever the character is climbing).
ClimbJumpType SideHop(float climbSpeed, float sidewaysInput);

}  // namespace game::wallclimb
