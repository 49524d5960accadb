/*
 * Turns the object a little each physics step: 15 degrees per second with a 0.02 s step gives 0.3
 * degrees.
 */
#include "screens/behaviours/RotateObject.h"

#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace game {

void RotateObject::FixedUpdate() {
  const float step = GetWorld().GetTime().FixedDeltaTime();
  GetTransform().Rotate(platform::Vec3(0.0f, angularSpeed * step, 0.0f));
}

}  // namespace game
