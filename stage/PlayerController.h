#pragma once
// PlayerController: walks the character along a path for a stage script. It does not touch
// the motor: every frame it writes a stick value into the character's input manager (AutoMove)
// until the character is at the next point, so the character walks, turns and animates as for
// a player's stick. It sits on the character's object, whose world position it tests.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"

namespace game {

class CharacterInputManager;

class PlayerController : public platform::Behaviour {
 public:
  /// Per-axis distance (world x or z) below which the stick stays centred on that axis.
  static constexpr float kDeadZone = 0.05f;
  /// Distance (all three axes) at which a point counts as reached.
  static constexpr float kArrivalDistance = 0.1f;

  platform::Ref<CharacterInputManager> _inputManager;

  /// Walk through the points in order; the routine ends when the last one has been reached.
  /// An empty list ends at once. Run it as a nested routine and await it.
  platform::Routine StartMove(std::vector<platform::Vec3> autoMoveList);

  /// The stick value for one frame: per world axis (x, then z) -1, 0 or +1 toward the target,
  /// 0 inside the dead zone; the height is not used and the result is not normalised.
  static platform::Vec2 GetDirection(const platform::Vec3& playerPos, const platform::Vec3& targetPos);

 private:
  /// One point: steer every frame until it is within reach, then release the stick.
  platform::Routine MoveTo(platform::Vec3 point);
};

}  // namespace game
