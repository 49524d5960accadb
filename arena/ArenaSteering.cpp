/*
 * Turns the two move axes into a clamped step across the x-z plane on each fixed update, leaving
 * height alone.
 */
#include "arena/ArenaSteering.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace game {

void ArenaSteering::FixedUpdate() {
  platform::World& world = GetWorld();
  const auto& input = world.Service<platform::Input>();
  platform::Vec2 stick(input.GetAxis("Horizontal"), input.GetAxis("Vertical"));
  // Diagonal keys must not be faster than the stick pushed to its rim.
  const float length = glm::length(stick);
  if (length > 1.0f) stick /= length;
  // At rest the position is not written at all, so a creature placed outside the field is pulled
  // in only once it moves.
  if (length < 1e-4f) return;
  platform::Transform& t = GetTransform();
  platform::Vec3 p = t.Position() + platform::Vec3(stick.x, 0.0f, stick.y) * (speed * world.GetTime().DeltaTime());
  p.x = std::clamp(p.x, -fieldHalfSize, fieldHalfSize);
  p.z = std::clamp(p.z, -fieldHalfSize, fieldHalfSize);
  t.SetPosition(p);
}

}  // namespace game
