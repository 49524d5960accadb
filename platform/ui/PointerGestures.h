#pragma once
// Gestures for tests and play scripts: they queue on PointerInput exactly the raw events a
// finger makes, to be dispatched in the next frame's input phase (step the world to see
// their effect). All positions are screen pixels, origin bottom-left, y up.

#include "platform/core/Math.h"

namespace platform {
class GameObject;
class World;
}

namespace platform::ui {

/// Down and up at one point: a click on whatever takes the press there.
void Tap(World& world, const Vec2& screenPosition, int pointerId = 0);

/// Down at `from`, `steps` moves along the straight line ending at `to` (at least one), up
/// at `to`: drag start, drags, drop and drag end when something under `from` drags.
void Drag(World& world, const Vec2& from, const Vec2& to, int steps = 10, int pointerId = 0);

/// Screen position of the centre of a UI element's rectangle (its Transform position for an
/// object without one), for tapping on an object by name.
Vec2 ScreenCenter(const GameObject& object);

}  // namespace platform::ui
