#pragma once
// InputReference: names one of the character's sixteen logical buttons, for abilities and
// on-screen buttons that say which button they listen to or drive.

#include <cstdint>

namespace game {

enum class InputReference : int32_t {
  Jump = 0,
  Walk = 1,
  Roll = 2,
  Crouch = 3,
  Crawl = 4,
  Drop = 5,
  Interact = 6,
  Toggle = 7,
  RightWeapon = 8,
  LeftWeapon = 9,
  Zoom = 10,
  Fire = 11,
  Reload = 12,
  Action01 = 13,
  Action02 = 14,
  Action03 = 15,
};

}  // namespace game
