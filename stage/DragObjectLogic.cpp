/*
 * Moves the element along a straight line at constant speed: Execution stores the starting point
 * and raises CanMove, and Update then works out the goal from that point each frame. Running
 * Execution again takes the current position as the new start, so a repeated run adds the offset
 * once more.
 */
#include "stage/DragObjectLogic.h"

#include <glm/glm.hpp>

#include "platform/core/World.h"
#include "platform/core/RequiredRef.h"

namespace game {

void DragObjectLogic::Execution() {
  platform::GameObject* object = platform::RequiredRef(*this, Object, "DragObjectLogic", "Object");
  if (!object) return;
  const platform::Vec3& local = object->GetTransform().LocalPosition();
  StartPosition = {local.x, local.y};
  CanMove = true;
}

void DragObjectLogic::Update() {
  if (!CanMove) return;
  platform::GameObject* object = Object.Get();
  if (!object) return;
  const platform::Vec3& local = object->GetTransform().LocalPosition();
  const platform::Vec2 current{local.x, local.y};
  const platform::Vec2 goal = StartPosition + GoalPositionDiff;
  const platform::Vec2 toGoal = goal - current;
  const float distance = glm::length(toGoal);
  const float step = Speed * GetWorld().GetTime().DeltaTime();
  // With 10 units left and a step of 4, the element moves 4, then 4, then lands exactly on the
  // goal. The zero test keeps the division from ever seeing a distance of 0.
  const platform::Vec2 next = distance <= step || distance <= 0.0f ? goal : current + toGoal / distance * step;
  object->GetTransform().SetLocalPosition({next.x, next.y, 0.0f});
}

}  // namespace game
