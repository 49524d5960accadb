#pragma once
// ThirdPersonAbstractClimbing: the base of the abilities that hold the character at a ledge or
// carry it over one. It gives them three things:
//  - the ledge search HasFoundLedge: casts in front of the character that find a vertical wall
//    face (the front hit) and the flat top of the same object above it (the top hit), refusing
//    ladders, slopes, walls below the feet, obstructed spots and ledges too narrow to hold;
//  - the hanging pose for a front and a top hit, and a short smooth move into it after entering;
//  - the room test FreeAboveLedge: whether the character could stand on top of the ledge.
//
// The geometry of every probe lives in LedgeGeometry.h; this class issues the physics queries.
// P is the character's position (its feet), F its forward, U world up; rc and hc the current
// radius and height of its capsule.

#include <cstdint>
#include <vector>

#include "character/ThirdPersonAbility.h"
#include "climbing/ClimbJump.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/RaycastHit.h"

namespace platform {
class CapsuleCollider;
class PhysicsWorld;
class Rigidbody;
}  // namespace platform

namespace game {

class ThirdPersonAbstractClimbing : public ThirdPersonAbility {
 public:
  /// Name of the reference object the search turns to face each wall it looks at.
  static constexpr const char* kReferenceName = "Climbing Ledge Reference";

  /// Layers whose colliders are ledges for this ability (set per ability).
  int32_t m_ClimbableMask = 0;
  /// Layers that block the grab spot and the space above a ledge: all but 1, 13 and 15.
  int32_t m_ObstacleMask = -40963;
  /// The climb jump may solve launches towards this ability's ledges.
  bool m_UseLaunchMath = true;
  /// Radius c of the search sweep, units.
  float m_CastCapsuleRadius = 0.3f;
  /// Number of downward top probes; half the number of width probes.
  int m_Iterations = 10;
  /// Height S above P where the downward top probes start.
  float m_VerticalLinecastStartPoint = 2.0f;
  /// Height above P where they end.
  float m_VerticalLinecastEndPoint = 1.5f;
  /// Lower the end height while falling (a tenth of the fall speed).
  bool m_UpdateCastByVerticalSpeed = false;
  /// Horizontal reach k of the search, units.
  float m_MaxDistanceToFindLedge = 1.0f;
  /// Pose offset: y how far P hangs below the ledge top, z its distance from the wall face.
  platform::Vec3 m_CharacterOffsetFromLedge{0.0f};
  /// Duration of the smooth move into the pose after entering, seconds.
  float m_PositioningSmoothnessTime = 0.1f;
  /// Draw the search's debug lines and spheres (window mode).
  bool drawGizmos = false;
  platform::Color gizmoColor{1.0f, 0.0f, 0.0f, 1.0f};

  /// The chosen hits on the ledge's wall face and on its top.
  platform::RaycastHit frontHit;
  platform::RaycastHit topHit;
  /// The ledge object being held; written by derived abilities.
  platform::Ref<platform::GameObject> m_CurrentLedgeTransform;
  /// The reference object, created on first need and kept for the scene.
  platform::Ref<platform::GameObject> hitReference;
  /// The pose offset in use; derived abilities may switch it.
  platform::Vec3 characterOffset{0.0f};
  /// Ladder layers: a wall hit next to a ladder is not a ledge. Taken from the character's
  /// LadderAbility at creation when it has one.
  int32_t m_LadderMask = 1048576;

  // The smooth move into the pose.
  bool m_UpdatePosition = false;
  bool m_IsPositionating = false;
  /// Units per second.
  float positionStep = 0.0f;
  /// Seconds spent in the move.
  float timeCounter = 0.0f;
  platform::Vec3 desiredPosition{0.0f};
  platform::Quat desiredRot{1.0f, 0.0f, 0.0f, 0.0f};

  // --- Properties ---------------------------------------------------------------------------

  /// Where the climb jump aims the grab: P + U (S + end) / 2 + F oz (the configured end height).
  platform::Vec3 GrabPosition() const;
  bool UseLaunchMath() const { return m_UseLaunchMath; }
  /// The kind of climb jump that takes the character from the ground to this ability's holds.
  virtual ClimbJumpType GroundJumpType() const { return ClimbJumpType::FromGroundToHang; }
  platform::GameObject* CurrentLedgeTransform() const { return m_CurrentLedgeTransform.Get(); }
  int32_t ClimbingMask() const { return m_ClimbableMask; }
  void SetClimbingMask(int32_t mask) { m_ClimbableMask = mask; }
  const platform::Vec3& CharacterOffset() const { return m_CharacterOffsetFromLedge; }
  float LinecastStartPoint() const { return m_VerticalLinecastStartPoint; }
  float LinecastEndPoint() const { return m_VerticalLinecastEndPoint; }

  // --- The protocol -------------------------------------------------------------------------

  /// Kinematic without gravity, request the smooth move, then the base enter steps.
  void OnEnterAbility() override;
  /// One step of the smooth move (UpdateCharPosition).
  void FixedUpdateAbility() override;
  /// Capsule enabled and gravity on, then the base leave steps.
  void OnExitAbility() override;

  // --- For derived abilities ----------------------------------------------------------------

  /// The ledge search. `isAlreadyClimbing` is false when looking for a ledge to grab, true
  /// when re-finding the ledge held (the grab-spot, corner and width tests are skipped). On
  /// success `front` holds the front hit and topHit the matching top hit.
  bool HasFoundLedge(platform::RaycastHit& front, bool isAlreadyClimbing);
  /// Whether anything on the ledge layers is near enough for the search to probe: when not,
  /// HasFoundLedge answers false at once (front emptied, nothing else touched).
  bool LedgeLayersInReach(bool isAlreadyClimbing);
  /// The search itself, without that pre-test; the same answer whenever something is in reach.
  bool FullLedgeSearch(platform::RaycastHit& front, bool isAlreadyClimbing);
  /// Ground to stand on above topHit and nothing in the way of climbing over the edge.
  bool FreeAboveLedge();
  /// Hanging position for frontHit and topHit.
  platform::Vec3 CalculatePositionOnLedge() const;
  /// The same placement along another wall hit, at the character's current height.
  platform::Vec3 CalculatePositionOnLedge(const platform::RaycastHit& hit) const;
  /// Facing into the wall of frontHit (yaw only).
  platform::Quat CalculateRotation() const;
  /// Snap into the pose directly.
  virtual void SetCharacterPositionOnLedge(bool setPosition, bool setRotation);
  /// One physics step of the smooth move into the pose, while it is requested.
  void UpdateCharPosition();

 protected:
  /// Creation set-up: the ladder layers of the character's LadderAbility, if any; the pose
  /// offset in use starts as the configured one.
  void Awake() override;

  /// The search end height E (lowered by the fall speed when configured).
  float EndHeight() const;
  /// The reference object, created at the scene root on first need.
  platform::GameObject& Reference();
  /// Turn the reference object's forward along `forward`.
  void FaceReference(const platform::Vec3& forward);

  /// Radius of the look for ledges close by that turns the search towards them.
  float NearbyLedgeRadius() const;
  /// Whether the search turns towards ledges close by first.
  bool LookAround(bool isAlreadyClimbing) const;
  /// The rigid body's horizontal speed, units/s.
  float HorizontalSpeed() const;

 private:
  // The search, step by step.
  platform::Vec3 DirectionFromNearbyLedges(const platform::Vec3& forward, float endHeight);
  std::vector<platform::RaycastHit> SweepForWalls(const platform::Vec3& direction, float endHeight);
  bool BlockedAtGrabSpot(const platform::RaycastHit& hit, const platform::Vec3& wallRight);
  bool PassesCornerTest(const platform::RaycastHit& hit, const platform::Vec3& wallRight);
  /// The width test; moves the hit's point to the middle of the part of the wall touched.
  bool PassesWidthTest(platform::RaycastHit& hit, const platform::Vec3& wallRight);
  /// Pair a wall hit with its top (appending both) unless it is refused.
  void AddHitsToList(const platform::RaycastHit& hit, std::vector<platform::RaycastHit>& fronts,
                     std::vector<platform::RaycastHit>& tops);
  /// Downward probes from above the character towards the wall: the top of the wall's object.
  bool CastLedgeFromTop(const platform::RaycastHit& hit, platform::RaycastHit& top);
  /// Cast at the wall from `origin`; the angle to `hit`'s normal when it meets hit's collider.
  bool FoundSide(const platform::Vec3& origin, const platform::RaycastHit& hit, float& angle);
  void SelectLowestLedge(const std::vector<platform::RaycastHit>& fronts, const std::vector<platform::RaycastHit>& tops,
                         platform::RaycastHit& front);
  void DrawSweep(const platform::Vec3& a, const platform::Vec3& b, const platform::Vec3& direction) const;
};

}  // namespace game
