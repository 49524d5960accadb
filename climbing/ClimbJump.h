#pragma once
// ClimbJump: the ability that carries the character through the air from one climbable place
// to another: off a ledge (hops to the sides and up, jumps back) and from the ground up to a
// ledge that a plain jump cannot reach. It searches for points the grab point could reach,
// solves a ballistic launch to the best of them (ClimbLaunch), gives the body that velocity once
// at take-off, turns the character towards the flight and scales its animation state to last
// as long as the flight.
//
// Catching is not done here: the climbing abilities look for their targets during the flight
// and take over through the ability protocol (the ledge climbing waits for 70% of a side hop's
// flight, 90% of any other). This ability ends when its state has finished or the character
// has landed, and raises OnExitEvent.
//
// Entered by force after StartClimbJump or StartHopUp (the ledge climbing calls them as it lets
// go; a ladder or a wall calls the same two with its own grab point, height and launch setting),
// or by TryEnterAbility on the ground when the jump button is pressed with movement input.

#include <cstdint>
#include <functional>
#include <utility>
#include <map>
#include <string>
#include <vector>

#include "character/ThirdPersonAbility.h"
#include "climbing/ClimbLaunch.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/rx/EventStream.h"
#include "platform/rx/Subscription.h"

namespace platform {
class Collider;
class PhysicsWorld;
}  // namespace platform

namespace game {

/// Kinds of jump between climbable places, shared by the climbing abilities.
enum class ClimbJumpType : int32_t {
  Up = 0,                 ///< hop straight up from a ledge
  Right = 1,              ///< hop to the right
  Left = 2,               ///< hop to the left
  Back = 3,               ///< jump backwards, away from the wall
  FromGroundToHang = 4,   ///< from the ground to a hanging ledge or a ladder
  FromGroundToLower = 5,  ///< from the ground onto a low ledge
  Drop = 6,               ///< let go without jumping (no climb jump is started)
  Noone = 7,              ///< no jump
};

class ClimbJump : public ThirdPersonAbility {
 public:
  std::string m_JumpToHang = "Air.Jump To Hang";
  float jumpHangClipDuration = 0.1f;
  std::string m_JumpToLowerClimb = "Air.Jump To Lower";
  float jumpLowerClipDuration = 0.1f;
  /// Clip length by state name, filled when first enabled.
  std::map<std::string, float> statesDuration;
  /// Allow solved launches.
  bool m_UseLaunchMath = true;
  /// Layers the ledge jumps and the hop up search for targets (layer 20 counts as ladders).
  int32_t m_ClimbablesLayers = 0x1E0000;
  /// Widest angle, degrees, between the jump direction and the direction to a target.
  float m_MaxAngle = 60.0f;
  /// Draw the chosen trajectory (and the hop up's aim) through the debug drawing, kept 3 s.
  bool debugTrajectory = true;
  /// Line segments of that drawing.
  int32_t m_Resolution = 30;
  /// Raised by StartClimbJump and StartHopUp, cleared on enter.
  bool m_ForceEnterAbility = false;
  /// Flight time of the prepared or running jump, seconds.
  float m_JumpTimeToTarget = 1.0f;
  /// Facing the character turns to during the flight.
  platform::Quat m_CharacterDesiredRotation{0.0f, 0.0f, 0.0f, 0.0f};
  /// Velocity given at take-off.
  platform::Vec3 m_CharacterDesiredVelocity{0.0f};
  /// Type of the prepared or running jump.
  ClimbJumpType m_JumpType = ClimbJumpType::Back;
  /// Four-component dot product of the facing and the flight facing when a ledge jump was
  /// prepared (a side hop that does not turn plays the sideways hop).
  float m_DotResult = 0.0f;

  JumpParameters NormalJumpParameters{"", 0.6f, 1.4f, 7.0f};
  JumpParameters HopRightParameters{"Climb Right.Hop Air", 0.1f, 0.5f, 6.0f};
  JumpParameters HopLeftParameters{"Climb Left.Hop Air", 0.1f, 0.5f, 6.0f};
  JumpParameters HopUpParameters{"Climb Up.Hop Up Air", 0.3f, 1.5f, 0.0f};
  JumpParameters JumpBackParameters{"Climb Down.Jump Back End", 0.5f, 1.0f, 6.0f};

  /// Raised when the ability exits.
  platform::EventStream<platform::Unit, ClimbJump> OnExitEvent;

  ClimbJumpType JumpType() const { return m_JumpType; }
  float JumpTimeToTarget() const { return m_JumpTimeToTarget; }
  /// The jump is flying and less than `share` of its planned flight time has passed: the
  /// holds that catch it wait until then.
  bool TooEarlyToCatch(float share) const;
  bool UsePredictionMath() const { return m_UseLaunchMath; }
  /// Vertical gravity (negative in normal play).
  float m_Gravity() const;
  /// Launch speed up of a plain jump from the ground.
  float VerticalSpeed() const;
  /// Flat-ground range of a plain jump from the ground.
  float MaxHorizontalDistance() const;
  /// The movement input, or the facing without one.
  platform::Vec3 MoveDirection() const;

  /// Prepare a jump of `jumpType` along `directionVector` away from a hold whose grab point is
  /// `grabPosition`, its ledge casts `linecastStartHeight` above the feet; the held collider is
  /// never a target. Returns the flight time.
  float StartClimbJump(ClimbJumpType jumpType, const platform::Vec3& directionVector,
                       const platform::Vec3& grabPosition, float linecastStartHeight, bool abilityUseMath,
                       platform::Collider* ignoreCollider);
  /// Prepare a hop straight up from `grabPosition`, searching above `topHitPoint`.
  float StartHopUp(const platform::Vec3& grabPosition, const platform::Vec3& topHitPoint, bool abilityUseMath);

  // The search, open to the abilities that hand over and to tests.
  /// Candidate colliders in reach along `direction`; the ground stood on, `ignoreCollider` and
  /// non-convex meshes are left out.
  std::vector<platform::Collider*> FoundLedgeToGrab(const platform::Vec3& direction, float linecastStartPoint,
                                                    int32_t climbableMask, const platform::Collider* ignoreCollider);
  /// Points of the candidates the grab point could reach, in search order.
  std::vector<platform::Vec3> GetTargetPoints(const std::vector<platform::Collider*>& ledges,
                                              const platform::Vec3& launchOrigin,
                                              const platform::Vec3& targetDirection, const platform::Vec3& offset);
  /// Nothing between the launch origin and `point`, and room for the body below it.
  bool IsPointFreeToGrab(const platform::Vec3& point, const platform::Vec3& launchOrigin,
                         const platform::Collider* coll);
  /// The best solved launch to a target, or the all-zero value.
  LaunchData GetLaunchData(const platform::Vec3& launchOriginPoint, float linecastStartPoint,
                           const JumpParameters& parameter, const platform::Vec3& moveDirection, float maxAngle,
                           const platform::Vec3& offset, int32_t climbableMask,
                           const platform::Collider* ignoreCollider);
  /// Whether a solved launch is needed: a plain jump could not reach the target, or there is
  /// no room to stand on it.
  bool IsLaunchDataOnlyWay(const LaunchData& data, const platform::Vec3& direction);
  /// The jump from the ground to a ladder out of a plain jump's reach, when the character has a
  /// LadderAbility that uses the launch.
  bool TryJumpToLadderFromGround(const platform::Vec3& moveDirection);
  /// Store a launch: velocity, facing, type and flight time.
  void SetLaunchParameters(const LaunchData& data, ClimbJumpType type);

  bool TryEnterAbility() override;
  bool ForceEnterAbility() override { return m_ForceEnterAbility; }
  void OnEnterAbility() override;
  void FixedUpdateAbility() override;
  /// Touching the ground ends the jump.
  bool TryExitAbility() override;
  void OnExitAbility() override;
  std::string GetEnterState() override;
  void Reset() override;

 protected:
  void OnEnable() override;

 private:
  void FillStatesDuration();
  void LaunchCharacter(const platform::Vec3& directionVector, const platform::Vec3& grabPosition,
                       float linecastStart, const platform::Collider* ignoreCollider);
  LaunchData GetLaunchHopUp(const platform::Vec3& topHitPoint, const platform::Vec3& grabPosition);
  /// The flight from `grabPosition` in `m_Resolution` blue segments, when it has a solution.
  void DrawPath(const LaunchData& launchData, const platform::Vec3& grabPosition) const;
  const JumpParameters& ParametersFor(ClimbJumpType type) const;

  bool m_statesFilled = false;
  JumpParameters m_noParameters;
};

/// For abilities that hand their jumps to the climb jump and must hear when a jump is over
/// (ledges, ladders, walls): `onJumpOver` runs at each end of a flight of the jump listened
/// to. Listen from the owner's enable hook (and from Initialize when it is already enabled);
/// listening to the same jump again keeps the one subscription; Stop drops it (call it from
/// the owner's disable hook).
class ClimbJumpEndListener {
 public:
  explicit ClimbJumpEndListener(std::function<void()> onJumpOver) : m_onJumpOver(std::move(onJumpOver)) {}
  /// Nothing for a null jump.
  void Listen(ClimbJump* jump);
  void Stop();

 private:
  std::function<void()> m_onJumpOver;
  platform::Ref<ClimbJump> m_jump;
  platform::Subscription m_subscription;
};

}  // namespace game
