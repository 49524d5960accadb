#pragma once
// AimPoint: a marker. Code that needs the point to aim at finds the object carrying it.

#include "platform/core/Component.h"

namespace game {

class AimPoint : public platform::Component {};

}  // namespace game
