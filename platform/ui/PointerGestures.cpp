/*
 * Builds whole gestures from raw Down, Move and Up calls on the world's PointerInput, all queued
 * in one go under one pointer id.
 */
#include "platform/ui/PointerGestures.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

void Tap(World& world, const Vec2& screenPosition, int pointerId) {
  PointerInput& input = world.Service<PointerInput>();
  input.Down(screenPosition, pointerId);
  input.Up(screenPosition, pointerId);
}

void Drag(World& world, const Vec2& from, const Vec2& to, int steps, int pointerId) {
  PointerInput& input = world.Service<PointerInput>();
  // Zero or a negative count would skip the loop and queue no move between down and up.
  steps = std::max(steps, 1);
  input.Down(from, pointerId);
  for (int i = 1; i <= steps; ++i) {
    // Starts at 1/steps, not 0: four steps from x 0 to 100 move to 25, 50, 75 and 100.
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    input.Move(from + (to - from) * t, pointerId);
  }
  input.Up(to, pointerId);
}

Vec2 ScreenCenter(const GameObject& object) {
  if (const auto* rect = object.GetComponent<RectTransform>()) {
    const Vec3 c = rect->WorldCenter();
    return {c.x, c.y};
  }
  const Vec3 p = object.GetTransform().Position();
  return {p.x, p.y};
}

}  // namespace platform::ui
