#pragma once
// LedgeGeometry: the pure geometry behind the ledge search, the hanging pose, the room test and
// the side probes, as free functions of points and directions. No World is needed, so each
// piece is tested by a table of cases; the climbing abilities feed the results to the physics
// queries.
//
// Names: P the character's position (its feet), F and R its forward and right, U world up.
// A wall hit has a point and a normal that faces the character; W is the wall's right
// direction seen by a character facing the wall.

#include "platform/core/Math.h"
#include "platform/physics/Bounds.h"

namespace game::ledge {

using platform::Vec3;

/// The two cap-sphere centres of a capsule query.
struct CapsuleEnds {
  Vec3 a{0.0f};
  Vec3 b{0.0f};
};

/// The height above P where the downward top probes end. With `byVerticalSpeed` a fall lowers
/// it by a tenth of the fall speed (never below 0); rising never raises it.
float EffectiveEndHeight(float endPoint, bool byVerticalSpeed, float verticalSpeed);

/// The search direction from the facing and the horizontal offset to the nearest climbable
/// point: the (unnormalised) midpoint of the two, unless it points more than 100 degrees away
/// from the facing (a ledge behind the character), in which case the facing itself.
Vec3 SearchDirection(const Vec3& forward, const Vec3& toClosestHorizontal);

/// The search sweep: a capsule from S - c down to E + c above P, started 2c behind the
/// character along `direction` (scaled by its length).
CapsuleEnds SweepEnds(const Vec3& position, const Vec3& direction, float startHeight, float endHeight,
                      float castRadius);

/// The box around everything the ledge search probes before it has a wall hit: the sweep
/// (SweepEnds along `forward`, cast c + `reach` on), and with `nearbyRadius` > 0 the capsule of
/// that radius from S down to E above P that looks for ledges close by; grown by `margin`.
/// Nothing on the ledge layers there means the search cannot find a ledge.
platform::Bounds SearchBounds(const Vec3& position, const Vec3& forward, float startHeight, float endHeight,
                              float castRadius, float reach, float nearbyRadius, float margin);

/// The right direction of an orientation looking along -`wallNormal` with world up: along the
/// wall, to the right of a character that faces it.
Vec3 WallRight(const Vec3& wallNormal);

/// The obstacle capsule at the grab spot: 0.06 out from the wall, 2c wide along the wall,
/// centred on the hit.
CapsuleEnds GrabSpotCapsule(const Vec3& hitPoint, const Vec3& wallNormal, const Vec3& wallRight, float castRadius);

/// A vertical probe of 1 unit centred `origin`, pulled out from the wall by `offsetZ`; cast back
/// along -`wallNormal` it touches the wall at the origin's height (side and width probes).
CapsuleEnds WallProbe(const Vec3& origin, const Vec3& wallNormal, float offsetZ);

/// Width probe j of `count`: 3 rc of wall centred on the hit, left to right.
Vec3 WidthProbePoint(const Vec3& hitPoint, const Vec3& wallRight, int j, int count, float capsuleRadius);

/// Origin of downward top probe `i`: S above P, i steps of k / iterations towards the wall.
Vec3 TopProbeOrigin(const Vec3& position, const Vec3& towardsWall, float startHeight, float reach, int iterations,
                    int i);

/// Normalised linear interpolation from `a` towards `b` by `t` (clamped to 0..1), the short way.
platform::Quat Nlerp(const platform::Quat& a, const platform::Quat& b, float t);

/// The normalised horizontal part of `v` (zero for a vertical or zero vector).
Vec3 HorizontalDirection(const Vec3& v);

/// Hanging position for a wall hit and a top height: the wall point pushed out along its normal
/// by oz plus the distance a character moving at `horizontalSpeed` covers in `dt`, and oy below
/// the top.
Vec3 HangingPosition(const Vec3& frontPoint, const Vec3& frontNormal, float topHeight, float offsetZ, float offsetY,
                     float horizontalSpeed, float dt);

/// The point the climb jump aims the grab at: between the two probe heights, oz ahead.
Vec3 GrabPosition(const Vec3& position, const Vec3& forward, float startHeight, float endHeight, float offsetZ);

/// The two probes of the room test over a ledge top.
struct RoomProbes {
  /// A ray straight down from 1 above the top and 2 rc beyond the edge; it must find ground.
  Vec3 groundOrigin{0.0f};
  float groundLength = 1.5f;
  /// A capsule starting c + 0.1 above the top and 2c back, hc / 2 - 2c tall, swept 4c over the
  /// edge; it must find nothing.
  CapsuleEnds obstacle;
  Vec3 obstacleDirection{0.0f};
  float obstacleLength = 0.0f;
};
RoomProbes FreeAboveLedgeProbes(const Vec3& topPoint, const Vec3& forward, const Vec3& frontNormal,
                                float capsuleRadius, float capsuleHeight, float castRadius);

/// The side probes of one side (`side` +1 right, -1 left): `a`, `b` the continuation probe
/// (cast along -frontNormal), `endA`, `endB` level with the wall face (cast back towards the
/// character) and `cornerA`, `cornerB` just past the face (the outside-corner test).
struct SideProbes {
  CapsuleEnds continuation;
  CapsuleEnds end;
  CapsuleEnds corner;
};
/// `origin` only gives x and z; the probes are hS tall, centred 1.5 above P.
SideProbes MakeSideProbes(const Vec3& origin, const Vec3& position, const Vec3& forward, float offsetZ,
                          float sideHeight, float sideRadius, float capsuleRadius);
/// Probe origin beside the character (the shimmy test): P + R * side * (oS + 0.2).
Vec3 SideOriginBeside(const Vec3& position, const Vec3& right, float side, float sideOffset);
/// Probe origin beside the grab point (the test at enter): the top point moved along the wall
/// by (oS + 0.2) and out from it by half the probe length.
Vec3 SideOriginAtGrab(const Vec3& topPoint, const Vec3& frontNormal, float side, float sideOffset,
                      float sideDistance);
/// The spot on the character's sideways axis that keeps it `sideOffset` short of the end face
/// the end probe hit at `endHit` (`side` +1 right, -1 left).
Vec3 EndOfLedgeTarget(const Vec3& position, const Vec3& right, const Vec3& endHit, float side, float sideOffset);

}  // namespace game::ledge
