#pragma once
// WallRun: a short run along a wall at the character's side. While the character rises through
// the air beside a wall on m_WallMask (a jump along it), or flies on a sideways climb jump
// towards one, it plays a run state for a wall on the left or on the right; its root motion
// carries the character forward and up, and every physics step this ability holds the
// character m_CharOffsetOnWal off the wall and turns it to run along the wall. The run ends
// when its state has played (the character leaves the wall with the run's speed) or when a
// ledge ahead is caught (ClimbingAbility reads the side to choose its grab).
//
// A wall counts when three side casts (at the character and 0.5 ahead and behind) hit it with
// normals that agree (a flat enough stretch of wall 1 long), and when it also stands beside the
// character's head: a slab at knee or waist height, such as the low ceilings crouching and
// crawling pass under, never starts a run.
//
// Who calls what: the system asks TryEnterAbility every physics step while inactive (the
// input mode is Noone), runs FixedUpdateAbility each step while active and OnExitAbility when
// the state has finished or another ability takes over.

#include <cstdint>
#include <optional>
#include <string>

#include "character/ThirdPersonAbility.h"
#include "climbing/ClimbJump.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/RaycastHit.h"

namespace platform {
class PhysicsWorld;
}

namespace game {

/// The side of the character on which the wall lies.
enum class WallDirection : int32_t {
  Left = 0,
  Right = 1,
};

/// The pure geometry of a wall run, free of any scene.
namespace wallrun {

/// Three side hits make a flat enough wall when the middle one's normal agrees with each of the
/// two others by a dot product above 0.8.
bool IsFlatWall(const platform::Vec3& middle, const platform::Vec3& ahead, const platform::Vec3& behind);

/// The side a sideways climb jump runs on a wall straight ahead: the side opposite the hop's
/// direction (a hop to the right meets the wall on the character's left). None for every
/// other kind of jump.
std::optional<WallDirection> SideForHop(ClimbJumpType type);

/// Yaw in degrees of the run along a wall with this normal: facing the normal, turned a quarter
/// to the right for a wall on the right, to the left for a wall on the left.
float RunYaw(const platform::Vec3& wallNormal, WallDirection side);

/// Where the run puts the character, given its position `local` in the wall's frame (z out of
/// the wall): pulled in (none: stays, and is drawn towards the wall) while farther than
/// `offset` (by more than 5 mm), otherwise pushed out to `offset`.
std::optional<platform::Vec3> PushedOutLocal(const platform::Vec3& local, float offset);

}  // namespace wallrun

class WallRun : public ThirdPersonAbility {
 public:
  /// Layers of walls that can be run on (layer 25).
  int32_t m_WallMask = 0x2000000;
  /// Length of the side casts, units.
  float m_MaxDistanceToRunOnWall = 1.25f;
  /// Distance of the character's position from the wall during the run, units.
  float m_CharOffsetOnWal = 0.65f;
  /// State for a wall on the right; a wall on the left plays the enter state.
  std::string m_WallRunRightState = "Wall Run Right";
  /// Latest hit on the wall.
  platform::RaycastHit wallHit;
  WallDirection wallDirection = WallDirection::Left;
  /// The character's climb jump (found when the system initialises this ability); may be absent.
  platform::Ref<ClimbJump> m_ClimbJump;
  /// Placed on the wall hit each step, facing out of the wall; made when first needed unless
  /// the content sets one.
  platform::Ref<platform::GameObject> wallReference;

  WallDirection CharWallDirection() const { return wallDirection; }

  /// Three sphere casts of radius 0.1 along `direction` on m_WallMask: from the character and
  /// 0.5 ahead and behind it along `aidDirection`; `hit` is the middle one's. True
  /// when all three hit a flat enough wall.
  bool CastSide(platform::RaycastHit& hit, const platform::Vec3& direction, const platform::Vec3& aidDirection);
  bool CastSide(platform::RaycastHit& hit, const platform::Vec3& direction);
  /// The wall search: ahead during a sideways climb jump, then on the left, then on the right.
  /// Sets wallHit, and the side while inactive (a sideways hop's side always).
  bool FoundWall();
  /// The wall just found also stands beside the character's head.
  bool WallBesideHead();

  void Reset() override;
  void Initialize(ThirdPersonSystem& system, AnimatorManager* animatorManager,
                  CharacterInputManager* inputManager) override;
  bool TryEnterAbility() override;
  void FixedUpdateAbility() override;
  void OnExitAbility() override;
  std::string GetEnterState() override;

 private:
  platform::Transform& Reference();
  /// Step 2-3 of a run step: place the reference on the wall, then pull or push the character.
  void HoldRunDistance();
  /// Step 4: turn towards the run along the wall.
  void TurnAlongWall();
};

}  // namespace game
